// The window: owns its controls, its binding and its window-level properties.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/binding.h"
#include "platform/toolkit/control.h"
#include "platform/toolkit/folder_entry.h"
#include "platform/toolkit/list_box.h"

namespace tv::tk {

inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerHourglass = 11;

class Window : public Control {
 public:
  using Compare = std::function<int(const std::wstring&, const std::wstring&)>;
  // Fills `entries` with every entry of a folder but "." and ".."; false when
  // the folder cannot be listed. The folder lists read through it.
  using ListFolder = std::function<bool(const std::wstring& folder, std::vector<FolderEntry>* entries)>;

  // clientSize: only width and height count.
  Window(std::string name, Twips clientSize, Compare compareText);

  // Creates a control inside `parent`, behind the ones created there before it,
  // so a container's children are created front to back.
  template <class T, class... Args>
  T& add(Control& parent, std::string name, Twips place, Args&&... args) {
    auto control = std::make_unique<T>(std::move(name), &parent, place, std::forward<Args>(args)...);
    T& ref = *control;
    adopt(std::move(control), parent);
    return ref;
  }
  Control* find(const std::string& name, int index = -1) const;
  // The control of that name and kind; throws std::logic_error when the window
  // has none, since the program only names controls it created.
  template <class T = Control>
  T& get(const std::string& name, int index = -1) const {
    if (auto* control = dynamic_cast<T*>(find(name, index))) return *control;
    throw std::logic_error("the window has no such control: " + name);
  }
  // Every control but the window itself, in creation order.
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

  int mousePointer() const { return mousePointer_; }
  void setMousePointer(int pointer);
  // One pass of the event pump.
  void doEvents();
  // See Binding::keepAlive: no event runs inside it.
  void keepAlive();
  Handle hWnd() const;

  Binding* binding() const { return binding_; }
  void attach(Binding* binding) { binding_ = binding; }
  const Compare& compareText() const { return compareText_; }
  void setListFolder(ListFolder listFolder) { listFolder_ = std::move(listFolder); }
  const ListFolder& listFolder() const { return listFolder_; }

  std::function<void()> onUnload;

  // A listing the program has just read, lent to the folder lists: while it is
  // held, a list showing `folder` (spelled exactly so) takes its entries from
  // it instead of reading the folder again.
  void holdListing(std::wstring folder, std::vector<FolderEntry> entries) {
    held_ = HeldListing{std::move(folder), std::move(entries), true};
  }
  void dropListing() { held_ = {}; }
  const std::vector<FolderEntry>* heldListing(const std::wstring& folder) const {
    return held_.holding && held_.folder == folder ? &held_.entries : nullptr;
  }

 private:
  void adopt(std::unique_ptr<Control> control, Control& parent);

  std::vector<std::unique_ptr<Control>> controls_;
  int mousePointer_ = kPointerDefault;
  Binding* binding_ = nullptr;
  Compare compareText_;
  ListFolder listFolder_;
  struct HeldListing {
    std::wstring folder;
    std::vector<FolderEntry> entries;
    bool holding = false;
  } held_;
};

}  // namespace tv::tk

// The retained model of one window's controls. The window logic is written
// against this model only; a binding (Win32 or headless) mirrors it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/art.h"
#include "platform/toolkit/geometry.h"

namespace tv::tk {

class Window;

enum class Kind {
  Window,
  PictureBox,
  Frame,
  Label,
  Image,
  Shape,
  Line,
  CheckBox,
  CommandButton,
  ListBox,
  DirListBox,
  FileListBox,
};

// Labels, images, shapes and lines have no window of their own: their container
// paints them, and they always lie under its windowed controls.
bool isWindowless(Kind kind);

// What changed on a control, for the binding.
enum class Prop {
  Visible,
  Enabled,
  Caption,
  ForeColor,
  BackColor,
  Font,
  Value,
  Art,
  Place,
  ToolTip,
  MousePointer,
  Items
};

struct MouseEvent {
  int button = 0;  // 1 left, 2 right, 4 middle
  int shift = 0;   // 1 Shift, 2 Ctrl, 4 Alt
  int x = 0;       // twips, inside the control
  int y = 0;
};

class Control {
 public:
  Control(Kind kind, std::string name, Control* parent, Twips place, int index = -1);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  int index() const { return index_; }  // place in a control array, or -1
  // "imgSMP(3)" for an array member, else the name.
  std::string fullName() const;
  Control* parent() const { return parent_; }
  Window* window() const { return window_; }
  // Children in stacking order, the front one first.
  const std::vector<Control*>& children() const { return children_; }

  const Twips& place() const { return place_; }
  void setPlace(Twips place);
  bool visible() const { return visible_; }
  void setVisible(bool visible);
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  const std::wstring& caption() const { return caption_; }
  void setCaption(std::wstring caption);
  const std::wstring& toolTip() const { return toolTip_; }
  void setToolTip(std::wstring toolTip);
  Color foreColor() const { return foreColor_; }
  void setForeColor(Color color);
  Color backColor() const { return backColor_; }
  void setBackColor(Color color);
  const Font& font() const { return font_; }
  void setFont(Font font);
  void setBold(bool bold);
  void setUnderline(bool underline);
  Art art() const { return art_; }
  void setArt(Art art);

  // Decoration that never changes after the window is described.
  bool transparent = false;  // labels: no background of their own
  bool centered = false;     // labels: text centred
  bool border = false;       // panels, frames, shapes: a one-pixel border
  Color borderColor = kBlack;

  // Whether the control and every container above it are shown.
  bool shownOnScreen() const;
  // The place in the window's client area, in twips.
  Twips placeInWindow() const;

  std::function<void()> onClick;
  std::function<void(const MouseEvent&)> onMouseDown;
  std::function<void(const MouseEvent&)> onMouseMove;

 protected:
  void notify(Prop prop);

 private:
  friend class Window;
  Kind kind_;
  std::string name_;
  int index_;
  Control* parent_;
  Window* window_ = nullptr;
  std::vector<Control*> children_;
  Twips place_;
  bool visible_ = true;
  bool enabled_ = true;
  std::wstring caption_;
  std::wstring toolTip_;
  Color foreColor_ = kBlack;
  Color backColor_ = kWhite;
  Font font_;
  Art art_ = Art::None;
};

class PictureBox : public Control {
 public:
  PictureBox(std::string name, Control* parent, Twips place)
      : Control(Kind::PictureBox, std::move(name), parent, place) {}
};

class Frame : public Control {
 public:
  Frame(std::string name, Control* parent, Twips place) : Control(Kind::Frame, std::move(name), parent, place) {}
};

class Label : public Control {
 public:
  Label(std::string name, Control* parent, Twips place) : Control(Kind::Label, std::move(name), parent, place) {}
};

class Image : public Control {
 public:
  Image(std::string name, Control* parent, Twips place, int index = -1)
      : Control(Kind::Image, std::move(name), parent, place, index) {}
};

class Shape : public Control {
 public:
  Shape(std::string name, Control* parent, Twips place) : Control(Kind::Shape, std::move(name), parent, place) {}
};

// A line from (left, top) to (left + width, top + height).
class Line : public Control {
 public:
  Line(std::string name, Control* parent, Twips place) : Control(Kind::Line, std::move(name), parent, place) {}
};

class CommandButton : public Control {
 public:
  CommandButton(std::string name, Control* parent, Twips place)
      : Control(Kind::CommandButton, std::move(name), parent, place) {}
};

// Value 0 or 1. Setting a different value runs the click handler, whether the
// user or the program sets it.
class CheckBox : public Control {
 public:
  CheckBox(std::string name, Control* parent, Twips place) : Control(Kind::CheckBox, std::move(name), parent, place) {}
  int value() const { return value_; }
  void setValue(int value);
  // What a user's click does: toggles the value (and so runs the handler).
  void userClick() { setValue(value_ == 1 ? 0 : 1); }

  // The caption wraps onto more lines when it is wider than the box.
  bool wordWrap = false;

 private:
  int value_ = 0;
};

}  // namespace tv::tk

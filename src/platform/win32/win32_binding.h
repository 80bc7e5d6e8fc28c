// Shows a tk::Window on the Windows desktop: one top-level window, one child
// window per windowed control (standard BUTTON and LISTBOX classes, a panel
// class for pictures and frames), labels and pictures painted by their
// container. Model and screen are kept in step both ways.
//
// Other programs find the controls by their control ID (100 + the control's
// position in Window::controls()) and by a window property named
// "tolvane:" + the control's full name ("tolvane:imgSMP(3)"); the top-level
// window carries "tolvane:" + the window's name. Each window takes its name off
// again as it is destroyed.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/toolkit/binding.h"
#include "platform/toolkit/window.h"
#include "platform/win32/art_painter.h"
#include "platform/win32/win32_gdi.h"

namespace tv {

class Win32Binding : public tk::Binding {
 public:
  static constexpr int kFirstControlId = 100;
  static constexpr const wchar_t* kFormClass = L"TolvaneForm";
  static constexpr const wchar_t* kPanelClass = L"TolvanePanel";
  static constexpr const wchar_t* kNamePrefix = L"tolvane:";

  // Creates every window, hidden, and attaches itself to the model.
  Win32Binding(tk::Window& window, HINSTANCE instance);
  ~Win32Binding() override;
  Win32Binding(const Win32Binding&) = delete;
  Win32Binding& operator=(const Win32Binding&) = delete;

  void changed(tk::Control& control, tk::Prop prop) override;
  void pumpEvents() override;
  // Five times a second at most: the lists shown as they are, the windows'
  // waiting paints, and the messages other programs send (which Windows also
  // takes as the sign that the window is not hung). Input stays queued.
  //
  // A call inside an event handler starts a run, which lasts until that
  // handler returns (or lets events run with pumpEvents()). During a run
  // input, closes, system commands and whatever enters a modal loop are
  // posted again for after it; a log-off is refused with a reason the system
  // shows, and a log-off that goes ahead all the same closes the window as
  // soon as the run is over.
  void keepAlive() override;
  Handle handleOf(const tk::Control& control) override;

  tk::Window& window() { return window_; }
  HWND hwnd() const { return hwnd_; }
  // Shows the window (centred on the work area since its creation).
  void show();
  // Brings every list window in step with its model (done after each event).
  void syncLists();
  // The keyboard handling of a dialog (Tab between controls, Space on a button)
  // for the message loop; true when the message was handled.
  bool translateDialogKey(MSG& message);
  // Closes the window: runs the model's unload handling once, then destroys
  // the window. Closing from the title bar, and Windows ending for a log-off or
  // shutdown (WM_ENDSESSION), come here too, after the run if one goes on.
  void unload();
  bool unloading() const { return unloading_; }
  // Whether destroying the window ends the thread's message loop.
  void setQuitOnDestroy(bool quit) { quitOnDestroy_ = quit; }

 private:
  struct Bound {
    tk::Control* control = nullptr;
    HWND hwnd = nullptr;             // 0 for a windowless control
    std::uint64_t listRevision = 0;  // list lines last sent to the window
    int listIndex = -1;              // selection last sent to the window
    bool listSent = false;
    WNDPROC classProc = nullptr;  // a standard control's own procedure, under childProc
  };

  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK childProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static void registerClasses(HINSTANCE instance);
  LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The message groups handle() sends on; no value leaves the message to DefWindowProcW.
  std::optional<LRESULT> paintMessage(HWND hwnd, tk::Control& container, UINT message, WPARAM wParam);
  std::optional<LRESULT> commandMessage(WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> pointerMessage(HWND hwnd, tk::Control& container, UINT message, WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> focusMessage(HWND hwnd, WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> lifetimeMessage(HWND hwnd, tk::Control& container, UINT message);

  // win32_run.cpp
  std::optional<LRESULT> logOffMessage(HWND hwnd, UINT message, WPARAM wParam);
  // During a run, the messages that would run a model event (a click sent to
  // a button, a close) or a modal loop are posted again for later.
  bool deferredDuringRun(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // A standard control handles its own input; only its modal loops wait.
  bool modalLoopDeferredDuringRun(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool runGoingOn() const { return keepingAlive_ || inRun_; }
  // The run is over: a log-off may go ahead again, and one that went ahead
  // meanwhile closes the window now.
  void runEnded();
  void refuseLogOff();
  void allowLogOff();
  // Runs a model event handler, then shows its list changes; the run it
  // started, if any, ends with it.
  void dispatch(const std::function<void()>& handler);

  // win32_controls.cpp
  void createWindows();
  HWND createChild(Bound& bound, HWND parent, int id);
  void nameWindow(HWND hwnd, const tk::Control& control);
  // Takes the name off again as the window goes (WM_NCDESTROY).
  void unnameWindow(HWND hwnd, const tk::Control& control);
  // Puts childProc in front of a standard control's own procedure.
  void subclassChild(Bound& bound);
  void applyZOrder(const tk::Control& container);
  void createToolTips();
  void syncToolTip(const tk::Control& control);
  // The parts of changed() that take more than a call.
  void visibilityChanged(const tk::Control& control, HWND own, bool isWindow);
  void valueChanged(tk::Control& control, HWND own);
  void placeChanged(const tk::Control& control, HWND own, bool isWindow);
  RECT pixelRect(const tk::Control& control) const;

  // win32_paint.cpp
  // Paints `area` of a container's client area on `dc`.
  void paintContainer(HWND hwnd, HDC dc, const RECT& area, tk::Control& container);
  void paintWindowless(HDC dc, const tk::Control& control);
  // The place of a windowless control in its container's pixels; a label
  // without a size takes the size of its text.
  RECT windowlessRect(const tk::Control& control) const;
  void invalidate(const tk::Control& control);
  HBRUSH controlColors(HDC dc, HWND child);
  void applyCursor();

  // win32_mouse.cpp
  void mouseMessage(HWND hwnd, tk::Control& container, UINT message, WPARAM wParam, LPARAM lParam);
  tk::Control& controlAt(tk::Control& container, POINT point) const;

  // win32_list_sync.cpp
  void syncList(Bound& bound);
  // The whole list again, or only the lines added since the window was in step.
  void sendAllLines(HWND hwnd, const tk::ListBox& list);
  void sendAddedLines(HWND hwnd, const std::vector<tk::ListBox::Addition>& additions);

  Bound* boundOf(const tk::Control& control);
  const Bound* boundOf(const tk::Control& control) const;
  tk::Control* controlOf(HWND hwnd) const;
  HWND containerHwnd(const tk::Control& control) const;

  tk::Window& window_;
  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  HWND toolTip_ = nullptr;
  std::vector<Bound> bound_;  // by position in window_.controls()
  std::unordered_map<const tk::Control*, std::size_t> index_;
  std::unordered_map<HWND, tk::Control*> byHwnd_;
  mutable GdiCache gdi_;  // fonts are also needed to measure labels
  ArtPainter art_;
  tk::Control* pressed_ = nullptr;  // where the left button went down
  bool listsDirty_ = false;
  bool keepingAlive_ = false;
  ULONGLONG keptAliveAt_ = 0;  // GetTickCount64 when keepAlive() last ran
  int handlersRunning_ = 0;    // dispatch() calls under way, nested ones counted
  bool inRun_ = false;
  bool logOffRefused_ = false;  // a shutdown block reason is set
  bool logOffWaiting_ = false;  // the user logged off during the run
  bool unloading_ = false;
  bool quitOnDestroy_ = false;
};

}  // namespace tv

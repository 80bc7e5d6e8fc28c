/*
 * Shows a tk::Window as real Win32 windows and keeps the two in step. Messages come in through
 * windowProc for the form and its panels and through childProc for standard controls; handle sorts
 * the former, and button and list notifications reach the model's handlers through dispatch.
 * Changes in the model go the other way, through changed, which updates the window at once, except
 * that list changes only set listsDirty_ for a later syncLists. bound_ keeps the window of each
 * control; index_ leads there from the control, while byHwnd_ leads from an HWND to its control.
 */
#include "platform/win32/win32_binding.h"

#include <commctrl.h>

#include "platform/win32/report_caught_exception.h"

namespace tv {

Win32Binding::Win32Binding(tk::Window& window, HINSTANCE instance) : window_(window), instance_(instance) {
  const auto& controls = window_.controls();
  // A control's place in bound_ is also its window id less kFirstControlId, which is how childProc
  // finds it, so the order must stay as it is set here.
  bound_.resize(controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    bound_[i].control = controls[i].get();
    index_[controls[i].get()] = i;
  }
  registerClasses(instance_);
  createWindows();
  createToolTips();
  window_.attach(this);
  // Items the model already holds were not reported to this binding through changed, so the first
  // fill is asked for by hand.
  listsDirty_ = true;
  syncLists();
}

Win32Binding::~Win32Binding() {
  // Detached first, so the model no longer calls an object that is going; a binding that has since
  // taken its place is left attached.
  if (window_.binding() == this) window_.attach(nullptr);
  // The members are still alive here, as the messages that DestroyWindow sends run through handle
  // and use them.
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

void Win32Binding::registerClasses(HINSTANCE instance) {
  // The program icon is resource 1; a host without it (a test) gets the default icon.
  HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  HICON smallIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  WNDCLASSEXW form{};
  form.cbSize = sizeof(form);
  form.style = 0;  // no double-click messages: every press is a button-down
  form.lpfnWndProc = &Win32Binding::windowProc;
  form.hInstance = instance;
  form.hIcon = icon != nullptr ? icon : LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
  form.hIconSm = smallIcon;
  form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  form.lpszClassName = kFormClass;
  RegisterClassExW(&form);  // fails harmlessly when a second window registers it again

  // Panels share the form's procedure, cursor and style; only the name and the icons differ.
  WNDCLASSEXW panel = form;
  panel.hIcon = nullptr;
  panel.hIconSm = nullptr;
  panel.lpszClassName = kPanelClass;
  RegisterClassExW(&panel);
}

LRESULT CALLBACK Win32Binding::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE carries the pointer given to CreateWindowExW; kept in GWLP_USERDATA, it lets later
  // messages find the binding. Anything sent before it, such as WM_GETMINMAXINFO to a top-level
  // window, finds null and gets default handling.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Binding*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // No exception leaves a window procedure: the user is told nothing.
  try {
    if (self != nullptr) return self->handle(hwnd, message, wParam, lParam);
  } catch (...) {
    ReportCaughtException(L"the window procedure");
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A standard control (BUTTON, LISTBOX) keeps its own class procedure; this one
// goes first only to see it destroyed.
LRESULT CALLBACK Win32Binding::childProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Win32Binding*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // An id below kFirstControlId gives a negative difference, which turns into a huge std::size_t
  // and fails the range test below.
  const std::size_t index = static_cast<std::size_t>(GetDlgCtrlID(hwnd) - kFirstControlId);
  if (self == nullptr || index >= self->bound_.size() || self->bound_[index].hwnd != hwnd) {
    // A window that does not match its entry in bound_ still needs its standard behaviour, so the
    // procedure registered for its class is called.
    const auto classProc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(hwnd, GCLP_WNDPROC));
    return CallWindowProcW(classProc, hwnd, message, wParam, lParam);
  }
  const Bound& bound = self->bound_[index];
  // A list's scroll bar tracks the mouse in a modal loop of its own.
  if (self->modalLoopDeferredDuringRun(hwnd, message, wParam, lParam)) return 0;
  if (message == WM_NCDESTROY) {
    try {
      self->unnameWindow(hwnd, *bound.control);
    } catch (...) {
      ReportCaughtException(L"a control's window procedure");
    }
  }
  return CallWindowProcW(bound.classProc, hwnd, message, wParam, lParam);
}

void Win32Binding::dispatch(const std::function<void()>& handler) {
  // A handler that runs while another waits in pumpEvents (a second press of
  // the button, taken at the first one's asking) makes a run of its own,
  // which is over when it returns; the other's run, if any, goes on after.
  const bool outerRun = inRun_;
  inRun_ = false;
  ++handlersRunning_;
  try {
    handler();
  } catch (...) {
    ReportCaughtException(L"an event handler");
  }
  // The exception is not passed on, so the count, the lists and the end of the run are put right
  // after a failed handler too.
  --handlersRunning_;
  syncLists();
  if (inRun_) runEnded();
  inRun_ = outerRun;
}

LRESULT Win32Binding::handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  tk::Control* container = controlOf(hwnd);
  if (container == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (deferredDuringRun(hwnd, message, wParam, lParam)) return 0;
  // Empty means that DefWindowProcW must still run, while 0 is a real answer; the two must not be
  // mixed up.
  std::optional<LRESULT> result;
  switch (message) {
    case WM_ERASEBKGND:
    case WM_PAINT:
    case WM_PRINTCLIENT: result = paintMessage(hwnd, *container, message, wParam); break;
    case WM_COMMAND: result = commandMessage(wParam, lParam); break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      // A null brush leaves the result empty, and the system's own colours apply.
      if (HBRUSH brush = controlColors(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
        result = reinterpret_cast<LRESULT>(brush);
      break;
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_CAPTURECHANGED: result = pointerMessage(hwnd, *container, message, wParam, lParam); break;
    case WM_NEXTDLGCTL: result = focusMessage(hwnd, wParam, lParam); break;
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION: result = logOffMessage(hwnd, message, wParam); break;
    case WM_CLOSE:
    case WM_DESTROY:
    case WM_NCDESTROY: result = lifetimeMessage(hwnd, *container, message); break;
    default: break;
  }
  return result ? *result : DefWindowProcW(hwnd, message, wParam, lParam);
}

std::optional<LRESULT> Win32Binding::paintMessage(HWND hwnd, tk::Control& container, UINT message, WPARAM wParam) {
  if (message == WM_ERASEBKGND) return 1;  // WM_PAINT covers every pixel
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    // BeginPaint also marks the area as valid; without it Windows would send WM_PAINT again and
    // again.
    HDC dc = BeginPaint(hwnd, &paint);
    paintContainer(hwnd, dc, paint.rcPaint, container);
    EndPaint(hwnd, &paint);
    return 0;
  }
  // This message brings its own device context in wParam and no update area, so the whole client
  // area is drawn.
  RECT client;  // WM_PRINTCLIENT
  GetClientRect(hwnd, &client);
  paintContainer(hwnd, reinterpret_cast<HDC>(wParam), client, container);
  return 0;
}

// Clicks on buttons and check boxes, a new selection in a list.
std::optional<LRESULT> Win32Binding::commandMessage(WPARAM wParam, LPARAM lParam) {
  // lParam is the control's window. It is 0 for a menu or accelerator command, which matches no
  // control and goes to DefWindowProcW.
  tk::Control* control = controlOf(reinterpret_cast<HWND>(lParam));
  if (control == nullptr) return std::nullopt;
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED && control->kind() == tk::Kind::CheckBox) {
    dispatch([control] { static_cast<tk::CheckBox*>(control)->userClick(); });
  } else if (code == BN_CLICKED && control->kind() == tk::Kind::CommandButton) {
    dispatch([control] {
      if (control->onClick) control->onClick();
    });
  } else if (code == LBN_SELCHANGE) {
    // Notification codes are unique only within a control class: LBN_SELCHANGE is 1, but so is
    // BN_PAINT. The cast makes sure that this is a list.
    if (auto* list = dynamic_cast<tk::ListBox*>(control)) {
      // With nothing selected this is LB_ERR (-1), which goes to the model as it is.
      const int selected = static_cast<int>(SendMessageW(reinterpret_cast<HWND>(lParam), LB_GETCURSEL, 0, 0));
      Bound* bound = boundOf(*control);
      if (bound != nullptr) bound->listIndex = selected;  // the window already shows it
      dispatch([list, selected] {
        // The model takes the selection before onClick runs, so the handler reads the new one.
        list->setListIndex(selected);
        if (list->onClick) list->onClick();
      });
    }
  }
  return 0;
}

// The mouse on a container's own surface, and the pointer it shows.
std::optional<LRESULT> Win32Binding::pointerMessage(HWND hwnd, tk::Control& container, UINT message, WPARAM wParam,
                                                    LPARAM lParam) {
  if (message == WM_SETCURSOR) {
    // Without the hourglass DefWindowProcW picks the cursor, in the client area the class's arrow.
    // The TRUE below ends the processing, so the wait cursor stays.
    if (window_.mousePointer() != tk::kPointerHourglass) return std::nullopt;
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));  // IDC_WAIT
    return TRUE;
  }
  if (message == WM_CAPTURECHANGED) {
    // The capture was released or taken by another window, so the button-up may never arrive here
    // and the press is forgotten.
    pressed_ = nullptr;
    return 0;
  }
  mouseMessage(hwnd, container, message, wParam, lParam);
  return 0;
}

// Tab and Shift+Tab between the controls, as in a dialog.
std::optional<LRESULT> Win32Binding::focusMessage(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (hwnd != hwnd_) return std::nullopt;
  HWND focus = GetFocus();
  // A nonzero lParam means that wParam is the window to focus; otherwise a nonzero wParam asks for
  // the previous control. With the focus on the form itself there is no control to start from,
  // hence the null.
  HWND next = lParam != 0 ? reinterpret_cast<HWND>(wParam)
                          : GetNextDlgTabItem(hwnd_, focus == hwnd_ ? nullptr : focus, wParam != 0);
  if (next != nullptr) SetFocus(next);
  return 0;
}

// Closing and the windows going.
std::optional<LRESULT> Win32Binding::lifetimeMessage(HWND hwnd, tk::Control& container, UINT message) {
  if (message == WM_CLOSE) {
    if (hwnd != hwnd_) return std::nullopt;
    // unload destroys the window itself, so the message must not reach DefWindowProcW as well.
    unload();
    return 0;
  }
  if (message == WM_DESTROY) {
    // Only the main window ends the message loop; a panel that goes must not.
    if (hwnd == hwnd_ && quitOnDestroy_) PostQuitMessage(0);
    return std::nullopt;
  }
  unnameWindow(hwnd, container);  // WM_NCDESTROY
  byHwnd_.erase(hwnd);
  if (hwnd == hwnd_) {
    // Every child is gone with it; the model outlives its windows.
    hwnd_ = nullptr;
    toolTip_ = nullptr;
    for (Bound& bound : bound_) bound.hwnd = nullptr;
    byHwnd_.clear();
  }
  return std::nullopt;
}

void Win32Binding::changed(tk::Control& control, tk::Prop prop) {
  // The model can still change after its windows are gone; there is nothing left to update then.
  if (hwnd_ == nullptr) return;
  const bool isWindow = &control == &window_;
  Bound* bound = boundOf(control);
  // Null for a control without a window of its own. Such a control is drawn on its container, so
  // its changes end in invalidate instead of a call on a window.
  HWND own = isWindow ? hwnd_ : (bound != nullptr ? bound->hwnd : nullptr);
  const tk::Kind kind = control.kind();
  // Pictures and frames are drawn by us: their caption and font are in the drawing.
  const bool drawnByUs = kind == tk::Kind::PictureBox || kind == tk::Kind::Frame;
  switch (prop) {
    case tk::Prop::Visible: visibilityChanged(control, own, isWindow); break;
    case tk::Prop::Enabled:
      if (own != nullptr)
        EnableWindow(own, control.enabled() ? TRUE : FALSE);
      else
        invalidate(control);
      break;
    case tk::Prop::Caption:
      if (own != nullptr && !drawnByUs)
        SetWindowTextW(own, control.caption().c_str());
      else if (own != nullptr)
        InvalidateRect(own, nullptr, FALSE);
      else
        invalidate(control);
      break;
    case tk::Prop::Font:
      if (own != nullptr && !isWindow && !drawnByUs)
        SendMessageW(own, WM_SETFONT, reinterpret_cast<WPARAM>(gdi_.font(control.font())), TRUE);
      // A new font needs a repaint too, so this case runs on into the next ones.
      [[fallthrough]];
    case tk::Prop::ForeColor:
    case tk::Prop::BackColor:
    case tk::Prop::Art:
      if (own != nullptr)
        InvalidateRect(own, nullptr, TRUE);
      else
        invalidate(control);
      break;
    case tk::Prop::Value: valueChanged(control, own); break;
    case tk::Prop::Place: placeChanged(control, own, isWindow); break;
    case tk::Prop::ToolTip: syncToolTip(control); break;
    case tk::Prop::MousePointer: applyCursor(); break;
    // A handler may change many items; the flag leaves the work to the next syncLists, which
    // dispatch, pumpEvents and show call.
    case tk::Prop::Items: listsDirty_ = true; break;
  }
}

void Win32Binding::visibilityChanged(const tk::Control& control, HWND own, bool isWindow) {
  if (isWindow) {
    ShowWindow(hwnd_, control.visible() ? SW_SHOW : SW_HIDE);
  } else if (own != nullptr) {
    // SW_SHOWNA shows the control without activating it.
    ShowWindow(own, control.visible() ? SW_SHOWNA : SW_HIDE);
  } else {
    invalidate(control);
  }
  syncToolTip(control);
}

void Win32Binding::valueChanged(tk::Control& control, HWND own) {
  if (control.kind() == tk::Kind::CheckBox && own != nullptr) {
    const int value = static_cast<tk::CheckBox&>(control).value();
    SendMessageW(own, BM_SETCHECK, value == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
  } else {
    listsDirty_ = true;  // the selection goes with the list's next update
  }
}

void Win32Binding::placeChanged(const tk::Control& control, HWND own, bool isWindow) {
  if (own != nullptr && !isWindow) {
    const RECT r = pixelRect(control);
    // SetWindowPos wants a width and a height, not corners: left 10 and right 110 give a width of
    // 100.
    SetWindowPos(own, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (!isWindow) {
    // Both the old place and the new one need painting, so the whole container is invalidated.
    HWND container = containerHwnd(control);
    if (container != nullptr) InvalidateRect(container, nullptr, FALSE);
  }
  syncToolTip(control);
}

void Win32Binding::pumpEvents() {
  // Events run here, at the handler's own asking: a run it made is over.
  if (inRun_) runEnded();
  syncLists();
  MSG message;
  // Takes only what is waiting and returns once the queue is empty. Handlers can run in here and
  // call pumpEvents again, which is why dispatch saves inRun_.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Leave the quit for the program's own message loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      // Going on would take the quit just posted out of the queue again, without end.
      break;
    }
    // A key that IsDialogMessageW has taken is already processed; dispatching it here would handle
    // it twice.
    if (!translateDialogKey(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  syncLists();
}

Handle Win32Binding::handleOf(const tk::Control& control) {
  if (&control == &window_) return reinterpret_cast<Handle>(hwnd_);
  const Bound* bound = boundOf(control);
  return bound != nullptr ? reinterpret_cast<Handle>(bound->hwnd) : 0;
}

void Win32Binding::show() {
  if (hwnd_ == nullptr) return;
  // The lists are brought up to date before the window appears, and UpdateWindow then paints at
  // once instead of waiting for the message loop.
  syncLists();
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
}

bool Win32Binding::translateDialogKey(MSG& message) {
  if (hwnd_ == nullptr || message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  // Keys for windows outside this form, such as a message box, are left to normal dispatch.
  if (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd)) return false;
  return IsDialogMessageW(hwnd_, &message) != FALSE;
}

void Win32Binding::unload() {
  // onUnload runs once at most. If it pumps events and a second close arrives, that one skips the
  // handler and destroys the window at once; hwnd_ is then null when the first call gets to the
  // test below.
  if (!unloading_) {
    unloading_ = true;
    dispatch([this] {
      if (window_.onUnload) window_.onUnload();
    });
  }
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

// Null for a control not in index_. changed, handleOf and containerHwnd deal with window_ itself
// before they ask here.
Win32Binding::Bound* Win32Binding::boundOf(const tk::Control& control) {
  auto found = index_.find(&control);
  return found != index_.end() ? &bound_[found->second] : nullptr;
}

const Win32Binding::Bound* Win32Binding::boundOf(const tk::Control& control) const {
  auto found = index_.find(&control);
  return found != index_.end() ? &bound_[found->second] : nullptr;
}

tk::Control* Win32Binding::controlOf(HWND hwnd) const {
  auto found = byHwnd_.find(hwnd);
  return found != byHwnd_.end() ? found->second : nullptr;
}

// The window that a control is placed or drawn in: the form's or the parent's own. Null when there
// is no parent or the parent has no window, so callers must test it.
HWND Win32Binding::containerHwnd(const tk::Control& control) const {
  const tk::Control* parent = control.parent();
  if (parent == nullptr) return nullptr;
  if (parent == &window_) return hwnd_;
  const Bound* bound = boundOf(*parent);
  return bound != nullptr ? bound->hwnd : nullptr;
}

}  // namespace tv

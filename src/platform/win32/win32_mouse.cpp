// The mouse on a container's own surface: the label or image under the pointer
// gets the event, else the container itself. A left press and release on the
// same control is its click (labels are the window's links and tabs).
#include "platform/win32/win32_binding.h"

namespace tv {
namespace {

int buttonsHeld(WPARAM keys) {
  return ((keys & MK_LBUTTON) != 0 ? 1 : 0) | ((keys & MK_RBUTTON) != 0 ? 2 : 0) | ((keys & MK_MBUTTON) != 0 ? 4 : 0);
}

int shiftState(WPARAM keys) {
  return ((keys & MK_SHIFT) != 0 ? 1 : 0) | ((keys & MK_CONTROL) != 0 ? 2 : 0) | (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

}  // namespace

// Labels and images are the only windowless controls that take the mouse;
// shapes and lines are decoration and let it through.
tk::Control& Win32Binding::controlAt(tk::Control& container, POINT point) const {
  for (tk::Control* child : container.children()) {
    const tk::Kind kind = child->kind();
    if (kind != tk::Kind::Label && kind != tk::Kind::Image) continue;
    if (!child->visible()) continue;
    const RECT r = windowlessRect(*child);
    if (PtInRect(&r, point)) return *child;
  }
  return container;
}

void Win32Binding::mouseMessage(HWND hwnd, tk::Control& container, UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  RECT client;
  GetClientRect(hwnd, &client);
  const bool inside = PtInRect(&client, point) != FALSE;
  // While the left button is held the pressed control keeps the mouse.
  tk::Control* target = &container;
  if (pressed_ != nullptr && message == WM_MOUSEMOVE)
    target = pressed_;
  else if (inside)
    target = &controlAt(container, point);

  tk::MouseEvent event;
  event.shift = shiftState(wParam);
  if (target != &container) {
    const RECT origin = windowlessRect(*target);
    event.x = (point.x - origin.left) * tk::kTwipsPerPixel;
    event.y = (point.y - origin.top) * tk::kTwipsPerPixel;
  } else {
    event.x = point.x * tk::kTwipsPerPixel;
    event.y = point.y * tk::kTwipsPerPixel;
  }

  switch (message) {
    case WM_MOUSEMOVE:
      event.button = buttonsHeld(wParam);
      if (target->onMouseMove) dispatch([target, event] { target->onMouseMove(event); });
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      event.button = message == WM_LBUTTONDOWN ? 1 : (message == WM_RBUTTONDOWN ? 2 : 4);
      if (message == WM_LBUTTONDOWN) {
        SetCapture(hwnd);  // so the release comes here even off the window
        pressed_ = target;
      }
      // The handler may take the mouse itself (the window's drag does).
      if (target->onMouseDown) dispatch([target, event] { target->onMouseDown(event); });
      break;
    case WM_LBUTTONUP: {
      tk::Control* pressed = pressed_;
      pressed_ = nullptr;
      if (GetCapture() == hwnd) ReleaseCapture();
      if (inside && pressed == target && target->onClick) dispatch([target] { target->onClick(); });
      break;
    }
    default: break;
  }
}

}  // namespace tv

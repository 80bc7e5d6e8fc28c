#include "tests/e2e/pointer.h"

namespace e2e {

namespace {

void send(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = dx;
  input.mi.dy = dy;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

// Absolute input runs from 0 to 65536 across the screen; rounding up lands on
// the pixel itself.
LONG normalized(LONG pixel, int screenSize) { return (pixel * 65536 + screenSize - 1) / screenSize; }

}  // namespace

POINT onScreen(HWND window, int x, int y) {
  POINT at{x, y};
  ClientToScreen(window, &at);
  return at;
}

void pointerTo(POINT at) {
  send(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, normalized(at.x, GetSystemMetrics(SM_CXSCREEN)),
       normalized(at.y, GetSystemMetrics(SM_CYSCREEN)));
}

void leftDown() { send(MOUSEEVENTF_LEFTDOWN); }
void leftUp() { send(MOUSEEVENTF_LEFTUP); }

}  // namespace e2e

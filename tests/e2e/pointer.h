// The real mouse, driven from this process with SendInput: the system moves
// the pointer and delivers the events to whatever window lies under it.
#pragma once
#include <windows.h>

namespace e2e {

// A point of a window's client area, in screen pixels.
POINT onScreen(HWND window, int x, int y);

void pointerTo(POINT at);
void leftDown();
void leftUp();

}  // namespace e2e

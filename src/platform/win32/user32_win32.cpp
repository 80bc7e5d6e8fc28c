/*
 * Passes both calls straight to user32; SendMessageA returns only after the target window has
 * processed the message.
 */
#include "platform/win32/user32_win32.h"

#include <windows.h>

namespace tv {

BOOL Win32User32::ReleaseCapture() { return ::ReleaseCapture(); }

std::intptr_t Win32User32::SendMessageA(Handle window, DWORD message, std::uintptr_t wParam, std::intptr_t lParam) {
  return ::SendMessageA(reinterpret_cast<HWND>(window), message, wParam, lParam);
}

}  // namespace tv

// The window-manager calls, straight to user32.
#pragma once
#include "platform/user32.h"

namespace tv {

class Win32User32 : public User32 {
 public:
  BOOL ReleaseCapture() override;
  std::intptr_t SendMessageA(Handle window, DWORD message, std::uintptr_t wParam, std::intptr_t lParam) override;
};

}  // namespace tv

// The window-manager calls the program makes itself (user32).
#pragma once
#include <cstdint>

#include "platform/win_types.h"

namespace tv {

inline constexpr DWORD WM_NCLBUTTONDOWN_ = 0xA1;
inline constexpr std::intptr_t HTCAPTION_ = 2;

class User32 {
 public:
  virtual ~User32() = default;
  virtual BOOL ReleaseCapture() = 0;
  virtual std::intptr_t SendMessageA(Handle window, DWORD message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

}  // namespace tv

// user32 on the stand-in: there is no window manager, so the calls are recorded
// for the caller to check.
#pragma once
#include <string>
#include <vector>

#include "platform/user32.h"

namespace tv {

struct User32Call {
  std::string name;
  Handle window = 0;
  DWORD message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  bool operator==(const User32Call&) const = default;
};

class RecordingUser32 : public User32 {
 public:
  BOOL ReleaseCapture() override {
    calls.push_back({"ReleaseCapture"});
    return 1;
  }
  std::intptr_t SendMessageA(Handle window, DWORD message, std::uintptr_t wParam, std::intptr_t lParam) override {
    calls.push_back({"SendMessageA", window, message, wParam, lParam});
    return 0;
  }
  std::vector<User32Call> calls;
};

}  // namespace tv

// user32 in a preview. Both calls act on windows (the mouse capture, a
// message that makes a window do something), so both are refused with the
// answer of a call that did nothing: ReleaseCapture FALSE, SendMessageA 0.
#pragma once
#include <cstdint>
#include <string>

#include "platform/preview/preview_refusals.h"
#include "platform/user32.h"

namespace tv {

class PreviewUser32 : public User32 {
 public:
  explicit PreviewUser32(PreviewRefusals& refusals) : refusals_(refusals) {}

  BOOL ReleaseCapture() override {
    refusals_.add("ReleaseCapture");
    return FALSE_;
  }
  std::intptr_t SendMessageA(Handle /*window*/, DWORD message, std::uintptr_t /*wParam*/,
                             std::intptr_t /*lParam*/) override {
    refusals_.add("SendMessageA " + std::to_string(message));
    return 0;
  }

 private:
  PreviewRefusals& refusals_;
};

}  // namespace tv

// What the screen shows in a rectangle, copied at once from the screen.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

namespace e2e {

class ScreenPixels {
 public:
  explicit ScreenPixels(const RECT& area);
  // How many pixels have exactly this colour (a COLORREF).
  int count(COLORREF color) const;
  // The same pixels in the same places.
  bool operator==(const ScreenPixels& other) const = default;

 private:
  std::vector<std::uint32_t> pixels_;
};

}  // namespace e2e

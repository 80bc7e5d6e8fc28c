// Places, colours and fonts of the window model, in the units the window uses.
#pragma once
#include <cstdint>
#include <string>

namespace tv::tk {

inline constexpr int kTwipsPerPixel = 15;

// Left, top inside the container, then width and height; all in twips.
struct Twips {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool contains(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
};

// A colour value as the window stores it: blue, green, red from the high byte down
// (the same bits as a Windows COLORREF).
using Color = std::uint32_t;
constexpr Color rgb(int r, int g, int b) {
  return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}
inline constexpr Color kWhite = 0xFFFFFF;
inline constexpr Color kBlack = 0x000000;

struct Font {
  std::wstring face = L"MS Sans Serif";
  int points = 8;
  bool bold = false;
  bool underline = false;
  bool operator==(const Font&) const = default;
};

}  // namespace tv::tk

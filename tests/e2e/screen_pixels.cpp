/*
 * Copies a rectangle of the screen into a bitmap once, in the constructor, and keeps only the
 * pixel values, so counting and comparing work on that one moment and hold no GDI object.
 */
#include "tests/e2e/screen_pixels.h"

namespace e2e {

ScreenPixels::ScreenPixels(const RECT& area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from the top down, so pixels_ starts at the area's top
  // left corner.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  // GDI may still have the copy queued; it must be finished before the bitmap's memory is read
  // directly.
  GdiFlush();
  const auto* begin = static_cast<const std::uint32_t*>(bits);
  pixels_.assign(begin, begin + static_cast<size_t>(width) * height);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
}

int ScreenPixels::count(COLORREF color) const {
  // The bitmap holds blue, green, red from the low byte up.
  const std::uint32_t bgr = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  int n = 0;
  // The top byte carries no colour, so it is masked off: RGB(255, 128, 0) matches any pixel whose
  // low three bytes are 0xFF8000.
  for (std::uint32_t p : pixels_) n += (p & 0xFFFFFF) == bgr ? 1 : 0;
  return n;
}

}  // namespace e2e

// A container's client area as its window paints it, read back pixel by pixel.
#pragma once
#include <windows.h>

#include <cstdint>

#include "platform/toolkit/geometry.h"

namespace tv {

// Painted through WM_PRINTCLIENT into a bitmap of this process.
class Snapshot {
 public:
  explicit Snapshot(HWND hwnd) {
    GetClientRect(hwnd, &client_);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = client_.right;
    info.bmiHeader.biHeight = -client_.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<std::uint32_t*>(bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap_);
    SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  ~Snapshot() { DeleteObject(bitmap_); }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  // The colour at a point, as a COLORREF.
  tk::Color at(int x, int y) const {
    const std::uint32_t bgr = bits_[y * client_.right + x];
    return tk::rgb((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
  }
  int count(const RECT& area, tk::Color color) const {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += at(x, y) == color ? 1 : 0;
    return n;
  }
  int countOther(const RECT& area, tk::Color color) const {
    return (area.right - area.left) * (area.bottom - area.top) - count(area, color);
  }

 private:
  RECT client_{};
  HBITMAP bitmap_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};

}  // namespace tv

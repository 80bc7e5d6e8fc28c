// GDI handles that free themselves, and the fonts and brushes the window paints
// with, created once and kept for the window's life.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "platform/toolkit/geometry.h"

namespace tv {

// Owns one GDI object (pen, brush, font, bitmap, region).
template <class H>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(H handle) : handle_(handle) {}
  ~GdiObject() { reset(); }
  GdiObject(GdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  H get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void reset(H handle = nullptr) {
    if (handle_ != nullptr) DeleteObject(handle_);
    handle_ = handle;
  }

 private:
  H handle_ = nullptr;
};

// Selects an object into a device context and puts the previous one back.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~Selected() { SelectObject(dc_, previous_); }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// A memory device context compatible with the screen; deleted with the object.
class MemoryDC {
 public:
  explicit MemoryDC(HDC like = nullptr) : dc_(CreateCompatibleDC(like)) {}
  ~MemoryDC() {
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// Pixel height of a point size on the 96-dpi grid the window is laid out on
// (15 twips to the pixel).
int fontPixelHeight(int points);

// Fonts by face, size, weight and underline; brushes by colour.
class GdiCache {
 public:
  HFONT font(const tk::Font& font);
  HBRUSH brush(tk::Color color);

 private:
  std::map<std::tuple<std::wstring, int, bool, bool>, GdiObject<HFONT>> fonts_;
  std::map<tk::Color, GdiObject<HBRUSH>> brushes_;
};

}  // namespace tv

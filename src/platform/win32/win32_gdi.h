// GDI handles that free themselves, and the fonts and brushes the window paints
// with, created once and kept for the window's life.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <tuple>

#include "platform/toolkit/geometry.h"
#include "platform/win32/unique_handle.h"

namespace tv {

// A GDI object (pen, brush, font, bitmap, region), deleted with DeleteObject.
template <class H>
struct GdiObjectTraits {
  using Type = H;
  static Type invalid() noexcept { return nullptr; }
  static void close(Type object) noexcept { DeleteObject(object); }
};
template <class H>
using GdiObject = UniqueHandle<GdiObjectTraits<H>>;

// A memory device context (CreateCompatibleDC), deleted with DeleteDC.
struct MemoryDcTraits {
  using Type = HDC;
  static Type invalid() noexcept { return nullptr; }
  static void close(Type dc) noexcept { DeleteDC(dc); }
};
using MemoryDC = UniqueHandle<MemoryDcTraits>;

// A window's device context (GetDC): ReleaseDC needs the window as well, so
// the pair is the handle. A null window names the screen.
struct WindowDcHandle {
  HWND window = nullptr;
  HDC dc = nullptr;
  bool operator==(const WindowDcHandle&) const = default;
};
struct WindowDcTraits {
  using Type = WindowDcHandle;
  static Type invalid() noexcept { return {}; }
  static void close(Type held) noexcept { ReleaseDC(held.window, held.dc); }
};
class WindowDC : public UniqueHandle<WindowDcTraits> {
 public:
  explicit WindowDC(HWND window) {
    if (HDC dc = GetDC(window)) reset({window, dc});
  }
  HDC dc() const noexcept { return get().dc; }
};

// An object selected into a device context; going, it puts back the object
// the selection replaced. Declared after what it selects, so it goes first.
struct SelectionHandle {
  HDC dc = nullptr;
  HGDIOBJ previous = nullptr;
  bool operator==(const SelectionHandle&) const = default;
};
struct SelectionTraits {
  using Type = SelectionHandle;
  static Type invalid() noexcept { return {}; }
  static void close(Type held) noexcept { SelectObject(held.dc, held.previous); }
};
class Selected : public UniqueHandle<SelectionTraits> {
 public:
  Selected(HDC dc, HGDIOBJ object) {
    if (HGDIOBJ previous = SelectObject(dc, object)) reset({dc, previous});
  }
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

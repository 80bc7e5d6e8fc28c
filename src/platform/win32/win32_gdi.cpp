/*
 * Creates each font or brush on its first request and returns the same handle for later equal
 * requests. The cache owns what it stores, so callers must not delete the handles they get.
 */
#include "platform/win32/win32_gdi.h"

namespace tv {

// The minus sign makes CreateFontW match the character height rather than the cell height. MulDiv
// rounds to nearest: 8 points are 10.67 pixels, giving -11.
int fontPixelHeight(int points) { return -MulDiv(points, 96, 72); }

HFONT GdiCache::font(const tk::Font& font) {
  auto key = std::make_tuple(font.face, font.points, font.bold, font.underline);
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second.get();
  HFONT handle = CreateFontW(fontPixelHeight(font.points), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                             font.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, font.face.c_str());
  if (handle == nullptr) handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // A stock font is never deleted; it is not kept in the cache either.
  if (handle == GetStockObject(DEFAULT_GUI_FONT)) return handle;
  return fonts_.emplace(std::move(key), GdiObject<HFONT>(handle)).first->second.get();
}

HBRUSH GdiCache::brush(tk::Color color) {
  auto found = brushes_.find(color);
  if (found != brushes_.end()) return found->second.get();
  return brushes_.emplace(color, GdiObject<HBRUSH>(CreateSolidBrush(color))).first->second.get();
}

}  // namespace tv

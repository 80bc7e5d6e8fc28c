/*
 * Turns shapes given in fractions into whole device pixels and paints them through GDI on a device
 * context the canvas keeps between calls. Points go through at(), while pen widths go through
 * length(), so shapes stretch with both sides but line thickness follows the smaller one. Pens,
 * brushes and fonts are made for one call and selected only within it. Calls paint straight over
 * what is there, so their order decides what ends up on top.
 */
#include "platform/win32/art_canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/win32/win32_gdi.h"

namespace tv {
namespace {

// GradientFill takes 16-bit channels, so an 8-bit value moves to the high byte: 255 becomes 65280.
// Alpha stays zero.
TRIVERTEX vertex(LONG x, LONG y, tk::Color color) {
  TRIVERTEX v{};
  v.x = x;
  v.y = y;
  v.Red = static_cast<COLOR16>(GetRValue(color) << 8);
  v.Green = static_cast<COLOR16>(GetGValue(color) << 8);
  v.Blue = static_cast<COLOR16>(GetBValue(color) << 8);
  return v;
}

// The mesh names the two vertices as opposite corners; mode picks the axis along which the colour
// changes.
void gradient(HDC dc, const RECT& rect, tk::Color from, tk::Color to, ULONG mode) {
  TRIVERTEX vertices[2] = {vertex(rect.left, rect.top, from), vertex(rect.right, rect.bottom, to)};
  GRADIENT_RECT mesh{0, 1};
  GradientFill(dc, vertices, 2, &mesh, 1, mode);
}

// Round caps and joins on a wide line need a geometric pen from ExtCreatePen.
GdiObject<HPEN> roundPen(tk::Color color, int width) {
  LOGBRUSH brush{BS_SOLID, color, 0};
  return GdiObject<HPEN>(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                                      static_cast<DWORD>(width), &brush, 0, nullptr));
}

}  // namespace

// A fraction of 1.0 gives the width or height itself, one past the last pixel.
POINT ArtCanvas::at(FPoint p) const { return {std::lround(p.first * width_), std::lround(p.second * height_)}; }

RECT ArtCanvas::box(double left, double top, double right, double bottom) const {
  const POINT a = at({left, top});
  const POINT b = at({right, bottom});
  return {a.x, a.y, b.x, b.y};
}

// On a 64 by 32 picture, 0.05 gives 1.6, hence 2 pixels.
int ArtCanvas::length(double fraction) const {
  return std::max(1, static_cast<int>(std::lround(fraction * std::min(width_, height_))));
}

void ArtCanvas::fill(const RECT& rect, tk::Color color) {
  GdiObject<HBRUSH> brush(CreateSolidBrush(color));
  FillRect(dc_, &rect, brush.get());
}

void ArtCanvas::verticalGradient(const RECT& rect, tk::Color top, tk::Color bottom) {
  gradient(dc_, rect, top, bottom, GRADIENT_FILL_RECT_V);
}

void ArtCanvas::horizontalGradient(const RECT& rect, tk::Color left, tk::Color right) {
  gradient(dc_, rect, left, right, GRADIENT_FILL_RECT_H);
}

void ArtCanvas::polygon(std::initializer_list<FPoint> points, tk::Color fill, tk::Color outline, double outlineWidth) {
  std::vector<POINT> pixels;
  for (const FPoint& p : points) pixels.push_back(at(p));
  GdiObject<HBRUSH> brush(CreateSolidBrush(fill));
  GdiObject<HPEN> pen = roundPen(outline, length(outlineWidth));
  // Declared after the brush and pen, these are destroyed before them: GDI does not delete an
  // object still selected.
  Selected selectBrush(dc_, brush.get());
  Selected selectPen(dc_, pen.get());
  Polygon(dc_, pixels.data(), static_cast<int>(pixels.size()));
}

void ArtCanvas::gradientPolygon(std::initializer_list<FPoint> points, tk::Color top, tk::Color bottom,
                                tk::Color outline, double outlineWidth) {
  std::vector<POINT> pixels;
  // These track the polygon's own top and bottom, so the colours span the shape and not the whole
  // picture.
  LONG minY = height_;
  LONG maxY = 0;
  for (const FPoint& p : points) {
    pixels.push_back(at(p));
    minY = std::min(minY, pixels.back().y);
    maxY = std::max(maxY, pixels.back().y);
  }
  GdiObject<HRGN> region(CreatePolygonRgn(pixels.data(), static_cast<int>(pixels.size()), WINDING));
  // The clip confines a plain rectangle gradient to the polygon. It is undone before outlining, or
  // the outer half of the pen's width would be cut off.
  SaveDC(dc_);
  SelectClipRgn(dc_, region.get());
  // The rectangle's bottom is exclusive, hence the + 1: points from y = 10 to 30 fill rows 10 to
  // 30.
  verticalGradient({0, minY, width_, maxY + 1}, top, bottom);
  RestoreDC(dc_, -1);
  GdiObject<HPEN> pen = roundPen(outline, length(outlineWidth));
  Selected selectBrush(dc_, GetStockObject(NULL_BRUSH));
  Selected selectPen(dc_, pen.get());
  Polygon(dc_, pixels.data(), static_cast<int>(pixels.size()));
}

void ArtCanvas::ellipse(double left, double top, double right, double bottom, tk::Color fill, tk::Color outline,
                        double outlineWidth) {
  const RECT r = box(left, top, right, bottom);
  GdiObject<HBRUSH> brush(CreateSolidBrush(fill));
  GdiObject<HPEN> pen = roundPen(outline, length(outlineWidth));
  Selected selectBrush(dc_, brush.get());
  Selected selectPen(dc_, pen.get());
  Ellipse(dc_, r.left, r.top, r.right, r.bottom);
}

void ArtCanvas::ring(double left, double top, double right, double bottom, tk::Color color, double width) {
  const RECT r = box(left, top, right, bottom);
  GdiObject<HPEN> pen = roundPen(color, length(width));
  // The null brush keeps what was already painted inside the ring.
  Selected selectBrush(dc_, GetStockObject(NULL_BRUSH));
  Selected selectPen(dc_, pen.get());
  Ellipse(dc_, r.left, r.top, r.right, r.bottom);
}

// Polyline leaves the path open: a closed shape must repeat its first point.
void ArtCanvas::stroke(std::initializer_list<FPoint> points, tk::Color color, double width) {
  std::vector<POINT> pixels;
  for (const FPoint& p : points) pixels.push_back(at(p));
  GdiObject<HPEN> pen = roundPen(color, length(width));
  Selected selectPen(dc_, pen.get());
  Polyline(dc_, pixels.data(), static_cast<int>(pixels.size()));
}

void ArtCanvas::text(const std::wstring& text, const RECT& box, double height, bool bold, tk::Color color,
                     const wchar_t* face) {
  const auto makeFont = [&](int pixels) {
    // A negative height asks for character height without internal leading; zero would let GDI
    // choose a default size, hence the minimum of 1.
    return GdiObject<HFONT>(CreateFontW(-std::max(1, pixels), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                        DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                        VARIABLE_PITCH | FF_SWISS, face));
  };
  int pixels = static_cast<int>(std::lround(height * height_));
  GdiObject<HFONT> font = makeFont(pixels);
  // Too wide for the box: smaller, in proportion.
  SIZE extent{};
  {
    // The inner scope deselects the font before a smaller one may replace it.
    Selected measure(dc_, font.get());
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &extent);
  }
  const LONG room = box.right - box.left;
  if (extent.cx > room && extent.cx > 0) {
    // At 20 pixels, text 150 wide in a room of 100 drops to 13. The product is taken in 64 bits so
    // it cannot overflow.
    pixels = static_cast<int>(static_cast<long long>(pixels) * room / extent.cx);
    font = makeFont(pixels);
  }
  Selected selectFont(dc_, font.get());
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, color);
  RECT r = box;
  // DT_VCENTER works only with DT_SINGLELINE; DT_NOPREFIX draws an ampersand as itself.
  DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace tv

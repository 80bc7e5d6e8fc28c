// Drawing primitives for the pictures, in fractions of the picture's box, so one
// drawing serves every size.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/toolkit/geometry.h"

namespace tv {

using FPoint = std::pair<double, double>;  // x, y as fractions of the box

class ArtCanvas {
 public:
  ArtCanvas(HDC dc, int width, int height) : dc_(dc), width_(width), height_(height) {}

  int width() const { return width_; }
  int height() const { return height_; }
  POINT at(FPoint p) const;
  RECT box(double left, double top, double right, double bottom) const;
  // A length as a fraction of the box's smaller side, at least one pixel.
  int length(double fraction) const;

  void fill(const RECT& rect, tk::Color color);
  void verticalGradient(const RECT& rect, tk::Color top, tk::Color bottom);
  void horizontalGradient(const RECT& rect, tk::Color left, tk::Color right);
  void polygon(std::initializer_list<FPoint> points, tk::Color fill, tk::Color outline, double outlineWidth);
  // A polygon filled with a top-to-bottom gradient, then outlined.
  void gradientPolygon(std::initializer_list<FPoint> points, tk::Color top, tk::Color bottom, tk::Color outline,
                       double outlineWidth);
  void ellipse(double left, double top, double right, double bottom, tk::Color fill, tk::Color outline,
               double outlineWidth);
  void ring(double left, double top, double right, double bottom, tk::Color color, double width);
  // A thick line through the points with round ends and joins.
  void stroke(std::initializer_list<FPoint> points, tk::Color color, double width);
  // Text centred in the box, `height` a fraction of the picture's height, made
  // smaller when it would not fit the box's width.
  void text(const std::wstring& text, const RECT& box, double height, bool bold, tk::Color color,
            const wchar_t* face = L"Arial");

 private:
  HDC dc_;
  int width_;
  int height_;
};

}  // namespace tv

// Draws the window's pictures (banners, shields, bins, logo, icons) with GDI at
// run time, so no image file ships with the program.
#pragma once
#include <windows.h>

#include <map>
#include <tuple>

#include "platform/toolkit/art.h"
#include "platform/win32/win32_gdi.h"

namespace tv {

class ArtPainter {
 public:
  ArtPainter() = default;
  ArtPainter(const ArtPainter&) = delete;
  ArtPainter& operator=(const ArtPainter&) = delete;

  // Draws `art` to fill `rect` of `dc`, over what is already there: the parts of
  // a picture outside its outline let the background show.
  void paint(HDC dc, tk::Art art, const RECT& rect);

  // The picture at a size as a 32-bit top-down DIB with premultiplied alpha
  // (kept and reused for later paints of the same size).
  HBITMAP picture(tk::Art art, int width, int height);

 private:
  std::map<std::tuple<tk::Art, int, int>, GdiObject<HBITMAP>> pictures_;
};

// Whether a picture covers its whole box (strips, bands, gradients).
bool isOpaqueArt(tk::Art art);

// Draws the picture on `dc` in the box (0, 0, width, height), without any
// smoothing or transparency: the raw drawing that ArtPainter refines.
void drawArt(HDC dc, tk::Art art, int width, int height);

}  // namespace tv

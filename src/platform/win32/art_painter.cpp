#include "platform/win32/art_painter.h"

#include <cstdint>
#include <vector>

namespace tv {
namespace {

// Shapes are drawn at this many times their size and averaged down: GDI draws
// hard edges, the average smooths them.
constexpr int kOversample = 4;

struct Dib {
  GdiObject<HBITMAP> bitmap;
  std::uint8_t* bits = nullptr;  // B, G, R, A per pixel, rows top down
};

Dib createDib(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  Dib dib;
  dib.bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  dib.bits = static_cast<std::uint8_t*>(bits);
  return dib;
}

// Draws the picture over a plain background colour.
bool render(const Dib& dib, tk::Art art, int width, int height, tk::Color background) {
  MemoryDC dc(CreateCompatibleDC(nullptr));
  if (dc.get() == nullptr || !dib.bitmap) return false;
  Selected select(dc.get(), dib.bitmap.get());
  const RECT all{0, 0, width, height};
  GdiObject<HBRUSH> brush(CreateSolidBrush(background));
  FillRect(dc.get(), &all, brush.get());
  drawArt(dc.get(), art, width, height);
  GdiFlush();
  return true;
}

}  // namespace

HBITMAP ArtPainter::picture(tk::Art art, int width, int height) {
  if (art == tk::Art::None || width <= 0 || height <= 0) return nullptr;
  const auto key = std::make_tuple(art, width, height);
  auto found = pictures_.find(key);
  if (found != pictures_.end()) return found->second.get();

  // Drawn once over black and once over white: where the two agree the picture
  // is solid, where they differ by the full range it is clear. Over black the
  // colour is already multiplied by its coverage, as AlphaBlend wants it.
  const int scale = isOpaqueArt(art) ? 1 : kOversample;
  const int bigWidth = width * scale;
  const int bigHeight = height * scale;
  Dib overBlack = createDib(bigWidth, bigHeight);
  Dib overWhite = createDib(bigWidth, bigHeight);
  Dib result = createDib(width, height);
  if (result.bits == nullptr || !render(overBlack, art, bigWidth, bigHeight, tk::kBlack) ||
      !render(overWhite, art, bigWidth, bigHeight, tk::kWhite))
    return nullptr;

  const int samples = scale * scale;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < scale; ++sy) {
        const std::size_t row = static_cast<std::size_t>(y * scale + sy) * static_cast<std::size_t>(bigWidth);
        for (int sx = 0; sx < scale; ++sx) {
          const std::size_t at = (row + static_cast<std::size_t>(x * scale + sx)) * 4;
          const std::uint8_t* black = overBlack.bits + at;
          const std::uint8_t* white = overWhite.bits + at;
          int clear = 0;
          for (int ch = 0; ch < 3; ++ch) {
            sum[ch] += black[ch];
            clear += white[ch] - black[ch];
          }
          int alpha = 255 - clear / 3;
          alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
          sum[3] += alpha;
        }
      }
      std::uint8_t* out =
          result.bits +
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
      const int alpha = sum[3] / samples;
      for (int ch = 0; ch < 3; ++ch) {
        const int value = sum[ch] / samples;
        out[ch] = static_cast<std::uint8_t>(value > alpha ? alpha : value);
      }
      out[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return pictures_.emplace(key, std::move(result.bitmap)).first->second.get();
}

void ArtPainter::paint(HDC dc, tk::Art art, const RECT& rect) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HBITMAP bitmap = picture(art, width, height);
  if (bitmap == nullptr) return;
  MemoryDC source(CreateCompatibleDC(dc));
  Selected select(source.get(), bitmap);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, rect.left, rect.top, width, height, source.get(), 0, 0, width, height, blend);
}

}  // namespace tv

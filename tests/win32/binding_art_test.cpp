// The pictures: each drawn at its size, solid where it is drawn and clear
// around its outline, with the colours the window's states rely on.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/win32/art_painter.h"

namespace tv {
namespace {

using tk::Art;

// Draws pictures through ArtPainter and judges them by their pixels rather than against stored
// images. Most tests read a picture's bitmap into a list of these pixels, then count solid and
// clear ones or compare average colours between pictures or regions. The last test instead paints
// onto a blue bitmap and samples single points, which shows the blending that the bitmap alone
// cannot.
struct Pixel {
  int b, g, r, a;
};

// The picture's premultiplied pixels, rows top down.
std::vector<Pixel> pixels(ArtPainter& painter, Art art, int width, int height) {
  HBITMAP bitmap = painter.picture(art, width, height);
  DIBSECTION dib{};
  // GetObjectW fills a whole DIBSECTION only for a bitmap made as a DIB section, the kind whose
  // bits can be read directly. Anything else, a null bitmap included, gives an empty list.
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof dib, &dib) != sizeof dib) return {};
  EXPECT_EQ(dib.dsBm.bmWidth, width);
  EXPECT_EQ(dib.dsBm.bmHeight, height);
  EXPECT_EQ(dib.dsBm.bmBitsPixel, 32);
  // GDI may still hold drawing calls in its batch, so they are flushed before the bits are read
  // straight from memory.
  GdiFlush();
  const auto* bytes = static_cast<const std::uint8_t*>(dib.dsBm.bmBits);
  std::vector<Pixel> result;
  // Four bytes a pixel, in the order blue, green, red, alpha. With rows top down, the pixel at x,
  // y lands at index y * width + x.
  for (int i = 0; i < width * height; ++i)
    result.push_back({bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]});
  return result;
}

// Average colour of the solid pixels of a region.
Pixel solidAverage(const std::vector<Pixel>& all, int width, int top, int bottom) {
  // While summing, and in the result, a holds the number of solid pixels, not an alpha. Two solid
  // pixels with red 200 and 100 give r 150 and a 2; a region without solid pixels gives all zeros.
  Pixel sum{0, 0, 0, 0};
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < width; ++x) {
      const Pixel& p = all[static_cast<std::size_t>(y * width + x)];
      // Partly covered edge pixels are premultiplied and so darker than their true colour; they
      // would pull the average down.
      if (p.a != 255) continue;
      sum.b += p.b;
      sum.g += p.g;
      sum.r += p.r;
      ++sum.a;
    }
  if (sum.a > 0) sum = {sum.b / sum.a, sum.g / sum.a, sum.r / sum.a, sum.a};
  return sum;
}

// An unweighted sum from 0 to 765, good enough for comparing two averages.
int brightness(const Pixel& p) { return p.r + p.g + p.b; }

// Kept by hand: a picture is covered by the test below only once it is listed here. Art::None is
// left out because it has no bitmap.
constexpr Art kEveryPicture[] = {
    Art::BannerRed,      Art::BannerAmber,   Art::BannerGreen,     Art::DecorStrip,   Art::BandBlue,
    Art::ShieldRed,      Art::ShieldAmber,   Art::ShieldGreen,     Art::BinFull,      Art::BinEmpty,
    Art::Logo,           Art::GradientPanel, Art::PanelCorner,     Art::Broom,        Art::TabIconHome,
    Art::TabIconHomeLit, Art::TabIconClean,  Art::TabIconCleanLit, Art::TabIconAbout, Art::TabIconAboutLit,
    Art::IconUpdate,     Art::IconHelp,      Art::IconSite,        Art::IconBullet,
};

TEST(ArtPainter, EveryPictureIsDrawnSolidWhereItIsAndClearAroundIt) {
  ArtPainter painter;
  for (Art art : kEveryPicture) {
    SCOPED_TRACE(static_cast<int>(art));
    const auto all = pixels(painter, art, 48, 32);
    // An empty list from pixels() stops the test here, before its zero counts could be taken for a
    // result.
    ASSERT_EQ(all.size(), 48u * 32u);
    int solid = 0, clear = 0;
    for (const Pixel& p : all) {
      solid += p.a == 255 ? 1 : 0;
      clear += p.a == 0 ? 1 : 0;
      // Premultiplied: no channel above the coverage.
      ASSERT_LE(std::max({p.r, p.g, p.b}), p.a);
    }
    if (isOpaqueArt(art)) {
      EXPECT_EQ(solid, 48 * 32);
    } else {
      EXPECT_GT(solid, 0);
      EXPECT_GT(clear, 0);
    }
  }
  EXPECT_EQ(painter.picture(Art::None, 48, 32), nullptr);
  EXPECT_EQ(painter.picture(Art::ShieldRed, 0, 32), nullptr);
}

// The run's three states must be told apart at a glance: red, amber, green.
TEST(ArtPainter, RunStatePicturesHaveTheirColours) {
  ArtPainter painter;
  const struct {
    Art art;
    bool red, green;  // which of red and green clearly outweigh blue
  } cases[] = {
      {Art::ShieldRed, true, false}, {Art::ShieldAmber, true, true}, {Art::ShieldGreen, false, true},
      {Art::BannerRed, true, false}, {Art::BannerAmber, true, true}, {Art::BannerGreen, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.art));
    const auto all = pixels(painter, c.art, 48, 48);
    const Pixel average = solidAverage(all, 48, 0, 48);
    // Each comparison must match its flag both ways, so a red picture fails if its green also
    // stands out. An average of red 200, green 150, blue 40 passes as amber, since both exceed
    // 100.
    EXPECT_EQ(average.r > average.b + 60, c.red);
    EXPECT_EQ(average.g > average.b + 60, c.green);
  }
}

TEST(ArtPainter, BannersAreLighterAtTheTop) {
  ArtPainter painter;
  for (Art art : {Art::BannerRed, Art::BannerAmber, Art::BannerGreen}) {
    SCOPED_TRACE(static_cast<int>(art));
    const auto all = pixels(painter, art, 200, 24);
    // The lower bound is exclusive: rows 1 to 3 are compared with rows 20 to 22 of 24, leaving out
    // the outermost row at either edge.
    EXPECT_GT(brightness(solidAverage(all, 200, 1, 4)), brightness(solidAverage(all, 200, 20, 23)));
  }
}

// Hovering a tab swaps its light icon for the plain one: they must differ.
TEST(ArtPainter, LightTabIconsAreBrighterThanThePlainOnes) {
  ArtPainter painter;
  const std::pair<Art, Art> pairs[] = {{Art::TabIconHomeLit, Art::TabIconHome},
                                       {Art::TabIconCleanLit, Art::TabIconClean},
                                       {Art::TabIconAboutLit, Art::TabIconAbout}};
  for (const auto& [lit, plain] : pairs) {
    SCOPED_TRACE(static_cast<int>(lit));
    EXPECT_GT(brightness(solidAverage(pixels(painter, lit, 21, 21), 21, 0, 21)),
              brightness(solidAverage(pixels(painter, plain, 21, 21), 21, 0, 21)));
  }
}

TEST(ArtPainter, FullBinShowsPapersAboveTheRim) {
  ArtPainter painter;
  const auto solidAbove = [&](Art art) {
    const auto all = pixels(painter, art, 32, 32);
    int n = 0;
    // The first 96 pixels are the top three rows of 32. Even faint coverage counts, so the empty
    // bin must be wholly clear there.
    for (int i = 0; i < 32 * 3; ++i) n += all[static_cast<std::size_t>(i)].a > 0 ? 1 : 0;
    return n;
  };
  EXPECT_GT(solidAbove(Art::BinFull), 0);
  EXPECT_EQ(solidAbove(Art::BinEmpty), 0);
}

TEST(ArtPainter, PaintBlendsOverWhatIsThere) {
  ArtPainter painter;
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  // The negative height makes the rows run top down.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 60, -60, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, target);
  const RECT all{0, 0, 60, 60};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &all, blue);
  const RECT box{6, 6, 54, 54};
  painter.paint(dc, Art::ShieldRed, box);
  // This point lies inside the box but outside the shield's outline. Its clear pixels are all
  // zero, so a plain copy would turn it black, while blending leaves the blue.
  const COLORREF corner = GetPixel(dc, 7, 7);
  const COLORREF outside = GetPixel(dc, 2, 2);
  const COLORREF middle = GetPixel(dc, 30, 20);
  // The bitmap must be out of the device context before it is deleted, as GDI does not delete a
  // bitmap that is still selected.
  SelectObject(dc, old);
  DeleteObject(blue);
  DeleteObject(target);
  DeleteDC(dc);
  EXPECT_EQ(outside, RGB(0, 0, 255));
  EXPECT_EQ(corner, RGB(0, 0, 255));
  EXPECT_GT(GetRValue(middle), GetBValue(middle));
}

}  // namespace
}  // namespace tv

// The pictures themselves. Each is drawn in fractions of its box; ArtPainter
// draws them large and scales them down, which smooths the edges.
#include "platform/win32/art_canvas.h"
#include "platform/win32/art_painter.h"

namespace tv {
namespace {

using tk::Art;
using tk::Color;
using tk::rgb;

// The white of the marks on the shields, the logo and several icons.
constexpr Color kWhite = rgb(255, 255, 255);

// One colour set for a state: `light` and `dark` are the two ends of a gradient, `edge` draws the
// outline or, in a banner, the bottom line.
struct Tones {
  Color light;
  Color dark;
  Color edge;
};

// Banner and shield take the same set, so a change here keeps the two matching. The logo's shield
// uses kGreen too.
constexpr Tones kRed{rgb(240, 96, 84), rgb(168, 22, 22), rgb(120, 12, 12)};
constexpr Tones kAmber{rgb(255, 212, 104), rgb(222, 136, 6), rgb(160, 92, 0)};
constexpr Tones kGreen{rgb(128, 212, 112), rgb(28, 130, 48), rgb(14, 88, 30)};

// Works in pixels, not fractions. isOpaqueArt lists the banners, so they are drawn at their final
// size and the two lines below stay exactly one pixel high.
void banner(ArtCanvas& c, const Tones& tones) {
  const RECT all{0, 0, c.width(), c.height()};
  // The gradient goes first because it covers the whole box, the rows of both lines included.
  c.verticalGradient(all, tones.light, tones.dark);
  // A lighter top edge and a darker bottom edge give the strip some depth.
  c.fill({0, 0, c.width(), 1}, rgb(255, 236, 220));
  // The bottom of a RECT is exclusive: at a height of 40 this fills row 39 alone.
  c.fill({0, c.height() - 1, c.width(), c.height()}, tones.edge);
}

// The shield outline, shared by the three run pictures.
void shield(ArtCanvas& c, const Tones& tones) {
  // The points mirror each other about x = 0.50 (0.14 with 0.86, 0.22 with 0.78), and so do those
  // of the rim. Move them in pairs, or the shield leans.
  c.gradientPolygon(
      {{0.14, 0.12}, {0.50, 0.03}, {0.86, 0.12}, {0.86, 0.46}, {0.78, 0.68}, {0.50, 0.96}, {0.22, 0.68}, {0.14, 0.46}},
      tones.light, tones.dark, tones.edge, 0.04);
  // A pale inner rim.
  c.stroke({{0.21, 0.17},
            {0.50, 0.10},
            {0.79, 0.17},
            {0.79, 0.45},
            {0.72, 0.64},
            {0.50, 0.87},
            {0.28, 0.64},
            {0.21, 0.45},
            {0.21, 0.17}},
           tones.light, 0.025);
}

// The shield must come before the mark, here and in the next two pictures, since later shapes
// cover earlier ones. The strokes cross at (0.50, 0.47), a little above the middle, because the
// shield narrows towards its foot.
void shieldCross(ArtCanvas& c) {
  shield(c, kRed);
  c.stroke({{0.36, 0.32}, {0.64, 0.62}}, kWhite, 0.11);
  c.stroke({{0.64, 0.32}, {0.36, 0.62}}, kWhite, 0.11);
}

void shieldExclamation(ArtCanvas& c) {
  shield(c, kAmber);
  c.stroke({{0.50, 0.24}, {0.50, 0.55}}, kWhite, 0.12);
  // The dot is 0.12 across, like the bar above it, and shares its centre line x = 0.50.
  c.ellipse(0.44, 0.65, 0.56, 0.77, kWhite, kWhite, 0.01);
}

void shieldTick(ArtCanvas& c) {
  shield(c, kGreen);
  // One stroke through three points, so both arms of the tick meet at (0.45, 0.62).
  c.stroke({{0.32, 0.47}, {0.45, 0.62}, {0.69, 0.31}}, kWhite, 0.11);
}

// The part both bins share. It tapers from a width of 0.60 at the top to 0.44 at the foot, and the
// outer ribs lean inwards by 0.03 to follow the sides.
void binBody(ArtCanvas& c) {
  c.gradientPolygon({{0.20, 0.33}, {0.80, 0.33}, {0.72, 0.95}, {0.28, 0.95}}, rgb(214, 222, 236), rgb(118, 134, 164),
                    rgb(58, 68, 92), 0.04);
  const Color rib = rgb(92, 104, 132);
  c.stroke({{0.37, 0.43}, {0.40, 0.86}}, rib, 0.035);
  c.stroke({{0.50, 0.43}, {0.50, 0.86}}, rib, 0.035);
  c.stroke({{0.63, 0.43}, {0.60, 0.86}}, rib, 0.035);
}

void binFull(ArtCanvas& c) {
  // Papers pile up above the rim, so the lid is off.
  c.polygon({{0.24, 0.36}, {0.30, 0.07}, {0.52, 0.12}, {0.48, 0.38}}, rgb(250, 250, 250), rgb(120, 120, 130), 0.03);
  c.polygon({{0.46, 0.36}, {0.60, 0.04}, {0.82, 0.13}, {0.72, 0.38}}, rgb(255, 236, 160), rgb(150, 120, 40), 0.03);
  c.ellipse(0.30, 0.17, 0.48, 0.35, rgb(236, 240, 248), rgb(120, 120, 130), 0.03);
  c.stroke({{0.55, 0.17}, {0.70, 0.22}}, rgb(150, 120, 40), 0.02);
  // Drawn after the papers: they reach down to 0.38 while the body starts at 0.33, so it hides
  // their lower ends and they seem to stand inside.
  binBody(c);
  // The rim covers the seam at 0.33 and juts out 0.03 beyond the body on either side.
  c.polygon({{0.17, 0.30}, {0.83, 0.30}, {0.83, 0.36}, {0.17, 0.36}}, rgb(150, 164, 192), rgb(58, 68, 92), 0.03);
}

void binEmpty(ArtCanvas& c) {
  binBody(c);
  c.polygon({{0.40, 0.14}, {0.60, 0.14}, {0.60, 0.22}, {0.40, 0.22}}, rgb(150, 164, 192), rgb(58, 68, 92), 0.03);
  // The lid ends at 0.32, just above the body's top at 0.33, and starts at 0.22, where the handle
  // ends. Shift all three together.
  c.polygon({{0.13, 0.22}, {0.87, 0.22}, {0.87, 0.32}, {0.13, 0.32}}, rgb(170, 184, 210), rgb(58, 68, 92), 0.03);
}

// A green shield with a tick and the name, side by side in a wide box, the
// name under the shield otherwise; a swoosh under the name.
void logo(ArtCanvas& c) {
  // The cast keeps the fraction, which the width below needs. ArtPainter enlarges both sides
  // alike, so the layout chosen does not depend on its oversampling.
  const double aspect = static_cast<double>(c.width()) / c.height();
  const bool wide = aspect >= 2.0;
  // The shield's box, in fractions: its width is 0.8 of its height in pixels.
  const double top = 0.04;
  const double bottom = wide ? 0.92 : 0.60;
  // Dividing by the aspect turns a share of the height into a share of the width. In a 400 by 100
  // box the height is 0.88 and the width 0.88 * 0.8 / 4 = 0.176, which is 70.4 pixels against 88.
  const double width = (bottom - top) * 0.8 / aspect;
  const double left = wide ? 0.02 : 0.5 - width / 2;
  // Maps the shield's own 0 to 1 square into the box, so one set of points serves both layouts:
  // at(1.0, 1.0) is the point (left + width, bottom).
  const auto at = [&](double x, double y) { return FPoint{left + x * width, top + y * (bottom - top)}; };
  c.gradientPolygon({at(0.0, 0.10), at(0.5, 0.0), at(1.0, 0.10), at(1.0, 0.50), at(0.5, 1.0), at(0.0, 0.50)},
                    kGreen.light, kGreen.dark, kGreen.edge, 0.03);
  c.stroke({at(0.24, 0.46), at(0.43, 0.64), at(0.77, 0.26)}, kWhite, 0.07);
  const RECT name = wide ? c.box(left + width + 0.03, 0.05, 0.98, 0.75) : c.box(0.02, 0.62, 0.98, 0.86);
  c.text(L"Tolvane", name, wide ? 0.55 : 0.24, true, rgb(36, 74, 150));
  const double swooshY = wide ? 0.85 : 0.93;
  const double swooshLeft = wide ? left + width + 0.05 : 0.12;
  // `t` runs from the swoosh's left end to x = 0.92. y grows downwards, so `lift` is subtracted:
  // 0.035 raises the middle, and -0.01 lets the right end dip below the start.
  const auto along = [&](double t, double lift) {
    return FPoint{swooshLeft + t * (0.92 - swooshLeft), swooshY - lift};
  };
  c.stroke({along(0.0, 0.0), along(0.25, 0.025), along(0.5, 0.035), along(0.75, 0.025), along(1.0, -0.01)},
           rgb(96, 133, 182), 0.035);
}

// The order matters: the roof's base at 0.52 overlaps the top of the walls at 0.48, and the door
// is laid over the walls last.
void house(ArtCanvas& c, Color wall, Color roof, Color edge) {
  c.polygon({{0.22, 0.48}, {0.78, 0.48}, {0.78, 0.90}, {0.22, 0.90}}, wall, edge, 0.05);
  c.polygon({{0.08, 0.52}, {0.50, 0.10}, {0.92, 0.52}}, roof, edge, 0.05);
  c.polygon({{0.43, 0.64}, {0.57, 0.64}, {0.57, 0.90}, {0.43, 0.90}}, edge, edge, 0.02);
}

// The stick ends close to the middle of the bristles' slanted top edge, (0.46, 0.57). The thick
// stroke along that edge comes after both and covers the joint.
void broom(ArtCanvas& c, Color stick, Color bristles, Color edge) {
  c.stroke({{0.84, 0.08}, {0.46, 0.56}}, stick, 0.08);
  c.polygon({{0.36, 0.50}, {0.56, 0.64}, {0.36, 0.95}, {0.06, 0.78}}, bristles, edge, 0.04);
  c.stroke({{0.40, 0.53}, {0.52, 0.61}}, edge, 0.06);
  c.stroke({{0.30, 0.66}, {0.18, 0.82}}, edge, 0.025);
  c.stroke({{0.40, 0.70}, {0.30, 0.88}}, edge, 0.025);
}

// A four-pointed star: tips at `size` from the centre, notches a quarter of that off on both axes.
// With size 0.12 at (0.76, 0.72) the tips reach x = 0.64 and 0.88, and the notches lie 0.03 away.
void sparkle(ArtCanvas& c, double x, double y, double size, Color color) {
  c.polygon({{x, y - size},
             {x + size / 4, y - size / 4},
             {x + size, y},
             {x + size / 4, y + size / 4},
             {x, y + size},
             {x - size / 4, y + size / 4},
             {x - size, y},
             {x - size / 4, y - size / 4}},
            color, color, 0.01);
}

void infoDisc(ArtCanvas& c, Color disc, Color mark, Color edge) {
  c.ellipse(0.08, 0.08, 0.92, 0.92, disc, edge, 0.06);
  c.ellipse(0.44, 0.22, 0.56, 0.34, mark, mark, 0.01);
  c.stroke({{0.50, 0.44}, {0.50, 0.74}}, mark, 0.12);
}

void tabIcon(ArtCanvas& c, Art art) {
  // The light version is the icon at rest; the plain one shows under the pointer.
  const bool lit = art == Art::TabIconHomeLit || art == Art::TabIconCleanLit || art == Art::TabIconAboutLit;
  const Color edge = lit ? rgb(40, 64, 112) : rgb(62, 86, 128);
  // The case picks the shape and `lit` only the colours, so both versions of an icon have the same
  // outline and nothing shifts when they swap.
  switch (art) {
    case Art::TabIconHome:
    case Art::TabIconHomeLit:
      house(c, lit ? kWhite : rgb(196, 212, 236), lit ? rgb(255, 206, 96) : rgb(160, 182, 216), edge);
      break;
    case Art::TabIconClean:
    case Art::TabIconCleanLit:
      broom(c, lit ? rgb(214, 150, 80) : rgb(150, 135, 120), lit ? rgb(255, 222, 96) : rgb(160, 172, 192), edge);
      sparkle(c, 0.78, 0.74, 0.14, lit ? kWhite : rgb(180, 196, 224));
      break;
    // Takes both About icons, and would take any other picture passed in, so drawArt must send
    // only tab icons here.
    default: infoDisc(c, lit ? kWhite : rgb(196, 212, 236), lit ? rgb(40, 90, 190) : rgb(72, 100, 150), edge); break;
  }
}

void iconUpdate(ArtCanvas& c) {
  c.ellipse(0.04, 0.04, 0.96, 0.96, rgb(46, 160, 64), rgb(20, 100, 36), 0.07);
  c.stroke({{0.50, 0.22}, {0.50, 0.70}}, kWhite, 0.14);
  // The head's tip at 0.74 lies past the stem's end at 0.70, so the strokes merge into one arrow.
  c.stroke({{0.30, 0.52}, {0.50, 0.74}, {0.70, 0.52}}, kWhite, 0.14);
}

void iconHelp(ArtCanvas& c) {
  c.ellipse(0.04, 0.04, 0.96, 0.96, rgb(52, 110, 210), rgb(24, 62, 140), 0.07);
  c.text(L"?", c.box(0.0, 0.0, 1.0, 1.0), 0.78, true, kWhite);
}

void iconSite(ArtCanvas& c) {
  const Color line = rgb(220, 236, 255);
  c.ellipse(0.04, 0.04, 0.96, 0.96, rgb(60, 140, 220), rgb(24, 70, 140), 0.07);
  c.ring(0.30, 0.06, 0.70, 0.94, line, 0.06);
  c.stroke({{0.50, 0.06}, {0.50, 0.94}}, line, 0.06);
  c.stroke({{0.06, 0.50}, {0.94, 0.50}}, line, 0.06);
  // These two lines are shorter than the middle one because the disc is narrower there: at y =
  // 0.28 it spans about 0.10 to 0.90.
  c.stroke({{0.14, 0.28}, {0.86, 0.28}}, line, 0.05);
  c.stroke({{0.14, 0.72}, {0.86, 0.72}}, line, 0.05);
}

void iconBullet(ArtCanvas& c) {
  c.polygon({{0.50, 0.08}, {0.92, 0.50}, {0.50, 0.92}, {0.08, 0.50}}, rgb(64, 160, 80), rgb(24, 96, 40), 0.08);
  c.ellipse(0.38, 0.38, 0.62, 0.62, kWhite, kWhite, 0.02);
}

void panelCorner(ArtCanvas& c) {
  // Quarter discs around the top right corner, pale to deep blue.
  c.ellipse(0.10, -0.90, 1.90, 0.90, rgb(222, 232, 248), rgb(222, 232, 248), 0.01);
  // All three discs share the centre (1.0, 0.0), with radii 0.90, 0.60 and 0.30. The largest must
  // come first, or it would hide the others.
  c.ellipse(0.40, -0.60, 1.60, 0.60, rgb(184, 204, 236), rgb(184, 204, 236), 0.01);
  c.ellipse(0.70, -0.30, 1.30, 0.30, rgb(120, 160, 220), rgb(120, 160, 220), 0.01);
}

}  // namespace

// ArtPainter draws these at their final size and enlarges the rest. A picture with slanted edges
// listed here would get jagged ones; a banner left out would have its one-pixel lines averaged
// down to a quarter of their strength.
bool isOpaqueArt(tk::Art art) {
  switch (art) {
    case Art::BannerRed:
    case Art::BannerAmber:
    case Art::BannerGreen:
    case Art::DecorStrip:
    case Art::BandBlue:
    case Art::GradientPanel: return true;
    default: return false;
  }
}

// `width` and `height` may be the enlarged size, so a fixed pixel count shrinks in the pictures
// that are scaled down. A picture without a case draws nothing and ends up fully clear.
void drawArt(HDC dc, tk::Art art, int width, int height) {
  ArtCanvas c(dc, width, height);
  const RECT all{0, 0, width, height};
  switch (art) {
    case Art::None: break;
    case Art::BannerRed: banner(c, kRed); break;
    case Art::BannerAmber: banner(c, kAmber); break;
    case Art::BannerGreen: banner(c, kGreen); break;
    case Art::DecorStrip: {
      const RECT left{0, 0, width / 2, height};
      const RECT right{width / 2, 0, width, height};
      // The left half ends in the colour the right half starts with, so no seam shows. An odd
      // width gives its spare pixel to the right half.
      c.horizontalGradient(left, rgb(34, 56, 104), rgb(96, 133, 182));
      c.horizontalGradient(right, rgb(96, 133, 182), rgb(196, 214, 240));
      break;
    }
    case Art::BandBlue: c.verticalGradient(all, rgb(96, 133, 182), rgb(72, 106, 154)); break;
    case Art::GradientPanel: c.verticalGradient(all, rgb(255, 255, 255), rgb(206, 222, 244)); break;
    case Art::ShieldRed: shieldCross(c); break;
    case Art::ShieldAmber: shieldExclamation(c); break;
    case Art::ShieldGreen: shieldTick(c); break;
    case Art::BinFull: binFull(c); break;
    case Art::BinEmpty: binEmpty(c); break;
    case Art::Logo: logo(c); break;
    case Art::PanelCorner: panelCorner(c); break;
    case Art::Broom:
      broom(c, rgb(150, 96, 40), rgb(238, 192, 62), rgb(110, 70, 20));
      sparkle(c, 0.76, 0.72, 0.12, rgb(96, 133, 182));
      sparkle(c, 0.88, 0.50, 0.07, rgb(120, 160, 220));
      break;
    case Art::TabIconHome:
    case Art::TabIconHomeLit:
    case Art::TabIconClean:
    case Art::TabIconCleanLit:
    case Art::TabIconAbout:
    case Art::TabIconAboutLit: tabIcon(c, art); break;
    case Art::IconUpdate: iconUpdate(c); break;
    case Art::IconHelp: iconHelp(c); break;
    case Art::IconSite: iconSite(c); break;
    case Art::IconBullet: iconBullet(c); break;
  }
}

}  // namespace tv

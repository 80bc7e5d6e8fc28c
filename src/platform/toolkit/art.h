// What a picture, image or panel shows. The Win32 binding draws each with GDI at
// run time; the headless backend only keeps the choice.
#pragma once

namespace tv::tk {

enum class Art {
  None,
  BannerRed,    // idle strip
  BannerAmber,  // run in progress
  BannerGreen,  // run finished
  DecorStrip,   // thin strip under the banners
  BandBlue,     // bands in the window's blue
  ShieldRed,    // idle: white cross
  ShieldAmber,  // busy: exclamation mark
  ShieldGreen,  // done: white tick
  BinFull,
  BinEmpty,
  Logo,
  GradientPanel,  // white-to-blue decoration of the Home page
  PanelCorner,    // small decoration at an option panel's top right
  Broom,          // decoration of the side panel
  TabIconHome,    // the six tab images: light (upper) and plain (lower)
  TabIconHomeLit,
  TabIconClean,
  TabIconCleanLit,
  TabIconAbout,
  TabIconAboutLit,
  IconUpdate,  // small icons beside the links
  IconHelp,
  IconSite,
  IconBullet,  // small picture beside a heading
};

}  // namespace tv::tk

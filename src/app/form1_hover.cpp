// Hover looks: a tab's label lights its tab, the "Update Now" links underline,
// "Getvale" turns blue. Each look is undone only from the surfaces named here;
// every handler only sets properties, so repeated moves change nothing more.
#include "app/form1.h"

namespace tv {

namespace {

// Colour values in the toolkit's order: blue, green, red from the high byte down.
constexpr tk::Color kTabLit = 0xF0D68B;    // RGB 139, 214, 240
constexpr tk::Color kLinkLit = 0xFF0000;   // RGB 0, 0, 255
constexpr tk::Color kLinkRest = 0x800000;  // RGB 0, 0, 128
static_assert(kTabLit == tk::rgb(139, 214, 240) && kLinkLit == tk::rgb(0, 0, 255) && kLinkRest == tk::rgb(0, 0, 128));

struct Tab {
  const char* frame;
  const char* label;
  int upperImage;
};

// Home, Clean, About.
constexpr Tab kTabs[] = {{"Frame3", "Label7", 11}, {"Frame2", "Label18", 6}, {"Frame1", "Label17", 5}};

void lightTab(tk::Window& w, const Tab& tab) {
  w.get("imgSMP", tab.upperImage).setVisible(false);
  w.get(tab.label).setForeColor(kTabLit);
}

void restTab(tk::Window& w, const Tab& tab) {
  w.get("imgSMP", tab.upperImage).setVisible(true);
  w.get(tab.label).setForeColor(tk::kWhite);
}

}  // namespace

void Form1::wireHover() {
  tk::Window& w = window_;
  for (const Tab& tab : kTabs) {
    w.get(tab.label).onMouseMove = [&w, &tab](const tk::MouseEvent&) { lightTab(w, tab); };
    w.get(tab.frame).onMouseMove = [&w, &tab](const tk::MouseEvent&) { restTab(w, tab); };
  }
  tk::Control& update = w.get("Label48");
  tk::Control& updateHome = w.get("Label1");
  tk::Control& getvale = w.get("Label8");
  update.onMouseMove = [&update](const tk::MouseEvent&) { update.setUnderline(true); };
  updateHome.onMouseMove = [&updateHome](const tk::MouseEvent&) { updateHome.setUnderline(true); };
  getvale.onMouseMove = [&getvale](const tk::MouseEvent&) { getvale.setForeColor(kLinkLit); };
  // The Home panel's own surface undoes only its link.
  Picture13->onMouseMove = [&updateHome](const tk::MouseEvent&) { updateHome.setUnderline(false); };
  // The window's own surface undoes the rest: "Getvale" (its About panel has
  // no move handling), the window's "Update Now" and the tabs, About first.
  w.onMouseMove = [&w, &update, &getvale](const tk::MouseEvent&) {
    getvale.setForeColor(kLinkRest);
    update.setUnderline(false);
    for (int i = 2; i >= 0; --i) restTab(w, kTabs[i]);
  };
}

}  // namespace tv

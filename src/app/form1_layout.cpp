// The window description: every control of Form1 with its place, size,
// container, stacking, caption, colours, font, tooltip and start state.
// Places are in twips inside the container; in each container the controls
// are created front to back.
#include "app/form1.h"
#include <initializer_list>
#include <string>
#include <utility>

#include "clean/clean_options.h"
#include "platform/toolkit/folder_lists.h"

namespace tv {

namespace {

constexpr tk::Color kWindowBlue = tk::rgb(96, 133, 182);
constexpr tk::Color kTabBlue = tk::rgb(77, 111, 159);
constexpr tk::Color kHeadingBlue = tk::rgb(57, 113, 206);
constexpr tk::Color kLinkBlue = tk::rgb(0, 0, 255);
constexpr tk::Color kDarkGrey = tk::rgb(64, 64, 64);
constexpr tk::Color kGrey = tk::rgb(128, 128, 128);
constexpr tk::Color kLightGrey = tk::rgb(192, 192, 192);
constexpr tk::Color kGreen = tk::rgb(0, 128, 0);
constexpr tk::Color kStartupBack = tk::rgb(218, 226, 238);
constexpr int kOptionWidth = 3615;
constexpr int kOptionHeight = 255;

// Small builders so each control reads as one line of the description.
struct Builder {
  tk::Window& w;

  tk::PictureBox& picture(tk::Control& in, const char* name, tk::Twips at, tk::Art art, tk::Color back,
                          bool shown = true) {
    auto& p = w.add<tk::PictureBox>(in, name, at);
    p.setArt(art);
    p.setBackColor(back);
    p.setVisible(shown);
    return p;
  }
  tk::PictureBox& page(tk::Control& in, const char* name, tk::Twips at, tk::Color borderColor, bool shown) {
    auto& p = picture(in, name, at, tk::Art::None, tk::kWhite, shown);
    p.border = true;
    p.borderColor = borderColor;
    return p;
  }
  tk::Label& label(tk::Control& in, const char* name, tk::Twips at, const wchar_t* caption, tk::Color fore,
                   bool bold = false) {
    auto& l = w.add<tk::Label>(in, name, at);
    l.setCaption(caption);
    l.setForeColor(fore);
    l.setBold(bold);
    l.transparent = true;
    return l;
  }
  tk::Image& image(tk::Control& in, const char* name, int index, tk::Twips at, tk::Art art, bool shown = true) {
    auto& i = w.add<tk::Image>(in, name, at, index);
    i.setArt(art);
    i.setVisible(shown);
    return i;
  }
  tk::Line& line(tk::Control& in, const char* name, tk::Twips from, tk::Color color) {
    auto& l = w.add<tk::Line>(in, name, from);
    l.setForeColor(color);
    return l;
  }
  tk::CheckBox& check(tk::Control& in, const char* name, tk::Twips at, const wchar_t* caption, tk::Color fore,
                      tk::Color back) {
    auto& c = w.add<tk::CheckBox>(in, name, at);
    c.setCaption(caption);
    c.setForeColor(fore);
    c.setBackColor(back);
    return c;
  }
  tk::CommandButton& button(tk::Control& in, const char* name, tk::Twips at, const wchar_t* caption,
                            const wchar_t* toolTip) {
    auto& b = w.add<tk::CommandButton>(in, name, at);
    b.setCaption(caption);
    b.setToolTip(toolTip);
    return b;
  }
  // A banner strip with its white bold label.
  tk::PictureBox& banner(const char* name, const char* labelName, tk::Art art) {
    auto& strip = picture(w, name, {0, 0, 15000, 360}, art, kWindowBlue);
    label(strip, labelName, {240, 45, 4000, 255}, L"This program can clean Windows: ", tk::kWhite, true);
    return strip;
  }
  // A page tab: a borderless frame with a white border shape, a white bold
  // centred caption and two images at one spot, the upper one in front.
  void tab(const char* frame, int left, const char* labelName, const wchar_t* caption, int upper,
           tk::Art upperArt, int lower, tk::Art lowerArt) {
    auto& f = w.add<tk::Frame>(w, frame, tk::Twips{left, 720, 1455, 615});
    f.setBackColor(kTabBlue);
    auto& l = label(f, labelName, {480, 180, 855, 255}, caption, tk::kWhite, true);
    l.centered = true;
    image(f, "imgSMP", upper, {120, 150, 315, 315}, upperArt);
    image(f, "imgSMP", lower, {120, 150, 315, 315}, lowerArt);
    auto& edge = w.add<tk::Shape>(f, std::string(frame) + "Border", tk::Twips{0, 0, 1455, 615});
    edge.border = true;
    edge.borderColor = tk::kWhite;
    edge.transparent = true;
  }
};

}  // namespace

void Form1::describe() {
  describeFrame();
  tk::PictureBox& side = describeHomePage();
  describeSidePanel(side);
  describeCleanPage();
  describeAboutPage();
}

// What lies on the window itself: the banners, the page tabs and the pages,
// empty until their own functions fill them.
void Form1::describeFrame() {
  tk::Window& w = window_;
  Builder b{w};
  w.setCaption(L"Tolvane V8.0.9");
  w.setBackColor(kWindowBlue);

  // Placed on the window, front to back. Command4 lies beyond the client width:
  // only the keyboard reaches it.
  Command4 = &b.button(w, "Command4", {10320, 1920, 1215, 495}, L"Close", L"Close");
  auto& dir1 = w.add<tk::DirListBox>(w, "Dir1", tk::Twips{10560, 960, 1215, 1215});
  auto& file1 = w.add<tk::FileListBox>(w, "File1", tk::Twips{10080, 600, 1215, 1215});
  dir1.setVisible(false);
  file1.setVisible(false);
  b.picture(w, "Pict3", {960, 1680, 720, 720}, tk::Art::ShieldAmber, tk::kWhite, false);
  Picture8 = &b.page(w, "Picture8", {720, 1560, 8175, 4455}, kGrey, false);
  Picture4 = &b.page(w, "Picture4", {720, 1560, 5535, 4455}, kLightGrey, false);
  Picture13 = &b.page(w, "Picture13", {480, 1320, 8655, 4935}, tk::kWhite, true);
  Picture13->setArt(tk::Art::GradientPanel);
  b.picture(w, "Picture11", {0, 5040, 9615, 495}, tk::Art::BandBlue, kWindowBlue);
  b.picture(w, "Picture10", {0, 6930 - 1530, 9630, 1530}, tk::Art::BandBlue, kWindowBlue);
  b.banner("Pir", "lblBannerIdle", tk::Art::BannerRed);
  b.banner("Piy", "lblBannerBusy", tk::Art::BannerAmber);
  b.banner("Pig", "lblBannerDone", tk::Art::BannerGreen);
  b.picture(w, "Picture9", {0, 360, 15000, 90}, tk::Art::DecorStrip, kWindowBlue);
  b.tab("Frame3", 480, "Label7", L"Home", 11, tk::Art::TabIconHomeLit, 8, tk::Art::TabIconHome);
  b.tab("Frame2", 2040, "Label18", L"Clean", 6, tk::Art::TabIconCleanLit, 9, tk::Art::TabIconClean);
  b.tab("Frame1", 3720, "Label17", L"About", 5, tk::Art::TabIconAboutLit, 10, tk::Art::TabIconAbout);
  auto& update = b.label(w, "Label48", {7680, 960, 1095, 255}, L"Update Now", tk::kWhite, true);
  update.setToolTip(L"Update");
  b.image(w, "imgSMP", 7, {7320, 960, 255, 255}, tk::Art::IconUpdate);
  b.image(w, "imgSMP", 3, {8880, 960, 255, 255}, tk::Art::IconUpdate);
}

// The Home page; gives back its side panel.
tk::PictureBox& Form1::describeHomePage() {
  tk::Window& w = window_;
  Builder b{w};
  tk::PictureBox& home = *Picture13;
  auto& side = b.picture(home, "Picture5", {6360, 240, 1935, 4455}, tk::Art::None, tk::kWhite);
  side.border = true;
  side.borderColor = kLightGrey;
  List1 = &w.add<tk::ListBox>(home, "List1", tk::Twips{240, 3240, 5475, 1395}, true);
  Che2212ck3 = &b.check(home, "Che2212ck3", {240, 2640, 255, 255}, L"", tk::kBlack, kStartupBack);
  b.picture(home, "Pict", {480, 360, 720, 720}, tk::Art::ShieldRed, tk::kWhite);
  b.picture(home, "Pict2", {480, 360, 720, 720}, tk::Art::ShieldGreen, tk::kWhite, false);
  b.picture(home, "Pictd2", {4920, 480, 480, 480}, tk::Art::BinFull, tk::kWhite);
  b.picture(home, "Pictd1", {4920, 480, 480, 480}, tk::Art::BinEmpty, tk::kWhite, false);
  b.label(home, "Label23", {1200, 600, 2655, 255}, L"This program can clean:", kGreen, true);
  b.label(home, "Label24", {720, 1200, 3495, 615},
          L"Keep your computer clean of Internet clutter with this easy to use PC cleaner", tk::kBlack);
  auto& updateHome = b.label(home, "Label1", {720, 2040, 1095, 255}, L"Update Now", kLinkBlue, true);
  updateHome.setToolTip(L"Update");
  b.image(home, "imgSMP", 0, {1920, 2040, 255, 255}, tk::Art::IconUpdate);
  b.line(home, "Line1", {240, 2520, 5520, 0}, kGrey);
  b.line(home, "Line2", {240, 2520, 5520, 0}, kGrey);
  b.label(home, "Label5624", {720, 2640, 2535, 255}, L"Launch Tolvane on Startup", tk::kBlack);
  b.label(home, "Label12", {240, 3000, 1215, 255}, L"status", tk::kBlack);
  b.line(home, "Line3", {6000, 240, 0, 4440}, kGrey);
  b.line(home, "Line4", {6000, 240, 0, 4440}, kGrey);
  Che2212ck3->setValue(1);  // ticked as designed
  return side;
}

// The side panel of the Home page: the clean button and the option groups.
void Form1::describeSidePanel(tk::PictureBox& side) {
  Builder b{window_};
  Command2 = &b.button(side, "Command2", {120, 3000, 1695, 465}, L"Scourby", L"Delete");
  b.button(side, "Command3", {120, 3720, 1695, 465}, L"Update Now", L"Delete");
  b.check(side, "Check1", {240, 1560, 975, 255}, L"Windows", kDarkGrey, tk::kWhite);
  b.check(side, "Check2", {240, 1920, 975, 255}, L"Browser", kDarkGrey, tk::kWhite);
  b.check(side, "Check3", {240, 2280, 975, 255}, L"Programs", kDarkGrey, tk::kWhite);
  b.picture(side, "Pictue3", {240, 480, 735, 735}, tk::Art::Broom, tk::kWhite);
  b.label(side, "Label19", {120, 120, 1695, 255}, L"Clean Options:", tk::kBlack, true);
  b.label(side, "Label20", {1440, 1560, 375, 255}, L"view", kLinkBlue);
  b.label(side, "Label21", {1440, 1920, 375, 255}, L"view", kLinkBlue);
  b.label(side, "Label22", {1440, 2280, 375, 255}, L"view", kLinkBlue);
  b.image(side, "Image4", -1, {240, 2640, 240, 240}, tk::Art::IconBullet);
}

// The Clean page: three option panels at one spot, Windows in front.
void Form1::describeCleanPage() {
  tk::Window& w = window_;
  Builder b{w};
  tk::PictureBox& clean = *Picture4;
  Picture1 = &b.picture(clean, "Picture1", {240, 240, 4575, 3405}, tk::Art::None, tk::kWhite);
  Picture2 = &b.picture(clean, "Picture2", {240, 240, 4575, 2805}, tk::Art::None, tk::kWhite);
  Picture3 = &b.picture(clean, "Picture3", {240, 240, 4575, 3645}, tk::Art::None, tk::kWhite);
  const struct {
    tk::PictureBox* panel;
    const wchar_t* heading;
    const char* headingName;
    const char* cornerName;
    std::initializer_list<const char*> boxes;  // top to bottom
  } panels[] = {
      {Picture1, L"Windows", "Label2", "Picture14", {"chTemp", "chRec", "chRun", "chSearched"}},
      {Picture2, L"Browser", "Label3", "Picture15", {"chHis", "chIETemp", "chTyped", "chCook"}},
      {Picture3, L"Programs", "Label4", "Picture16",
       {"chWM", "chWord", "chPaint", "chZip", "chRar", "chNero", "chCover", "chVB"}},
  };
  for (const auto& p : panels) {
    int top = 480;
    for (const char* box : p.boxes) {
      b.check(*p.panel, box, {0, top, kOptionWidth, kOptionHeight}, cleanOption(box).caption, tk::kBlack,
              tk::kWhite);
      top += 360;
    }
    b.picture(*p.panel, p.cornerName, {3840, 0, 735, 735}, tk::Art::PanelCorner, tk::kWhite);
    b.label(*p.panel, p.headingName, {0, 0, 2415, 255}, p.heading, kHeadingBlue, true);
  }
  List2 = &w.add<tk::ListBox>(*Picture2, "List2", tk::Twips{0, 3000, 4455, 615}, false);
  List2->setToolTip(L"IE Cache");
  List3 = &w.add<tk::ListBox>(*Picture2, "List3", tk::Twips{0, 3120, 4455, 615}, false);
  List3->setToolTip(L"IE Cookies");
}

// The About page.
void Form1::describeAboutPage() {
  Builder b{window_};
  tk::PictureBox& about = *Picture8;
  b.picture(about, "Picture12", {3000, 120, 2295, 1695}, tk::Art::Logo, tk::kWhite);
  b.label(about, "lblProduct", {240, 360, 2535, 255}, L"Tolvane", tk::kBlack, true);
  b.label(about, "lblButton", {240, 720, 1215, 255}, L"Scourby", tk::kBlack);
  b.label(about, "lblVersion", {1560, 720, 1215, 255}, L"V 8.0.6", kGrey);
  b.label(about, "Label13", {6120, 240, 1815, 255}, L"Help.", kLinkBlue).setToolTip(L"Help");
  b.label(about, "Label6", {6120, 720, 1815, 255}, L"Update Now", kLinkBlue).setToolTip(L"Update");
  auto& getvale = b.label(about, "Label8", {6120, 1200, 1815, 255}, L"Getvale", kLinkBlue);
  getvale.setToolTip(L"Getvale");
  b.image(about, "imgSMP", 1, {5760, 240, 255, 255}, tk::Art::IconHelp);
  b.image(about, "imgSMP", 2, {5760, 720, 255, 255}, tk::Art::IconUpdate);
  b.image(about, "imgSMP", 4, {5760, 1200, 255, 255}, tk::Art::IconSite);
  b.line(about, "Line5", {0, 1920, 8175, 0}, kGrey);
  b.line(about, "Line6", {5400, 120, 0, 1680}, kGrey);
  b.label(about, "lblCanClean", {120, 2040, 4000, 255}, L"This program can clean Windows: ", tk::kBlack, true);
  const struct {
    int left;
    const char* name;
    const wchar_t* heading;
    std::initializer_list<const wchar_t*> items;
  } columns[] = {
      {600, "lblColPrograms", L"Programs",
       {L"Windows Media Player Recent Files", L"Nero Cover Designer Recent Files", L"WordPad Recent Files",
        L"Win Rar Recent Files", L"Win Zip Recent Files", L"Paint Recent Files", L"Nero Recent Files"}},
      {3840, "lblColBrowser", L"Browser",
       {L"Clear Temporary Internet Files", L"Clear Typed Urls In IE", L"Clear Cookies", L"Clear History"}},
      {6480, "lblColWindows", L"Windows",
       {L"Typed Commands In Run", L"Clear Recent Documents", L"Clear Searched Files", L"Clear Temp"}},
  };
  for (const auto& column : columns) {
    b.label(about, column.name, {column.left, 2280, 1575, 255}, column.heading, kGreen, true);
    b.image(about, (std::string(column.name) + "Icon").c_str(), -1, {column.left - 300, 2280, 240, 240},
            tk::Art::IconBullet);
    int top = 2640;
    int row = 0;
    for (const wchar_t* item : column.items) {
      b.label(about, (std::string(column.name) + std::to_string(row++)).c_str(), {column.left, top, 3015, 240},
              item, tk::kBlack);
      top += 240;
    }
  }
  auto& host = b.label(about, "Label47", {6120, 4080, 1935, 255}, L"" TOLVANE_DOWNLOAD_HOST, kLinkBlue);
  host.setUnderline(true);
}

}  // namespace tv

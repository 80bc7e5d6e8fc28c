// The window description: every control of Form1 with its place, size,
// container, stacking, caption, colours, font, tooltip and start state.
// Places are in twips inside the container; in each container the controls
// are created front to back.
#include "app/form1.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "clean/clean_options.h"
#include "platform/toolkit/folder_lists.h"

namespace tv {

namespace {

// tk::rgb takes red, green and blue in that order, so a colour can be read straight off. The
// hexadecimal constants in form1_hover.cpp hold the same kind of value with blue in the high byte.
constexpr tk::Color kWindowBlue = tk::rgb(96, 133, 182);
constexpr tk::Color kTabBlue = tk::rgb(77, 111, 159);
constexpr tk::Color kHeadingBlue = tk::rgb(57, 113, 206);
constexpr tk::Color kLinkBlue = tk::rgb(0, 0, 255);
constexpr tk::Color kDarkGrey = tk::rgb(64, 64, 64);
constexpr tk::Color kGrey = tk::rgb(128, 128, 128);
constexpr tk::Color kLightGrey = tk::rgb(192, 192, 192);
constexpr tk::Color kGreen = tk::rgb(0, 128, 0);
// Used for the one check box that lies on the gradient art of the Home page. The other check boxes
// lie on white panels and take kWhite.
constexpr tk::Color kStartupBack = tk::rgb(218, 226, 238);
// An option box ends at 3615, left of the corner picture that starts at 3840 in each option panel,
// so a wider box would run into that picture. The height of 255 leaves a gap of 105 between rows,
// which are 360 apart.
constexpr int kOptionWidth = 3615;
constexpr int kOptionHeight = 255;

// Small builders so each control reads as one line of the description.
struct Builder {
  // Only a reference: each describe function makes its own short-lived Builder, and all of them
  // add to the same window.
  tk::Window& w;

  // Builders with several values of one type take them by name (designated
  // initialisers), so a call says which value is which; a value left out keeps
  // the default written here.
  struct PictureArgs {
    // Designated initialisers must follow the order of these members, so moving a member here
    // breaks the calls that name it together with others.
    tk::Twips at;
    tk::Art art = tk::Art::None;
    tk::Color back = tk::kWhite;
    bool shown = true;
  };
  tk::PictureBox& picture(tk::Control& in, const char* name, const PictureArgs& args) {
    auto& p = w.add<tk::PictureBox>(in, name, args.at);
    p.setArt(args.art);
    p.setBackColor(args.back);
    p.setVisible(args.shown);
    return p;
  }
  // A page starts with a white back, no art and a one-colour border. The shown flag decides which
  // page the window opens on.
  tk::PictureBox& page(tk::Control& in, const char* name, tk::Twips at, tk::Color borderColor, bool shown) {
    auto& p = picture(in, name, {.at = at, .shown = shown});
    p.border = true;
    p.borderColor = borderColor;
    return p;
  }
  struct LabelArgs {
    tk::Twips at;
    const wchar_t* caption = L"";
    tk::Color fore = tk::kBlack;
    bool bold = false;
  };
  // A label has no back colour of its own: it is transparent, so the container's colour or art
  // shows behind the text.
  tk::Label& label(tk::Control& in, const char* name, const LabelArgs& args) {
    auto& l = w.add<tk::Label>(in, name, args.at);
    l.setCaption(args.caption);
    l.setForeColor(args.fore);
    l.setBold(args.bold);
    l.transparent = true;
    return l;
  }
  // The index tells apart images that share one name: the imgSMP group uses 0 to 11, each once,
  // across the window and its pages, and form1_hover.cpp looks images up by that pair. A
  // standalone image passes -1.
  tk::Image& image(tk::Control& in, const char* name, int index, tk::Twips at, tk::Art art, bool shown = true) {
    auto& i = w.add<tk::Image>(in, name, at, index);
    i.setArt(art);
    i.setVisible(shown);
    return i;
  }
  // The four values are left, top, width and height, not two end points. A height of 0 makes a
  // horizontal line, as {240, 2520, 5520, 0}, and a width of 0 a vertical one, as {6000, 240, 0,
  // 4440}.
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
    // All the banners take this same spot and start visible, so the one created first covers the
    // others for as long as it is shown.
    auto& strip = picture(w, name, {.at = {0, 0, 15000, 360}, .art = art, .back = kWindowBlue});
    label(
        strip, labelName,
        {.at = {240, 45, 4000, 255}, .caption = L"This program can clean Windows: ", .fore = tk::kWhite, .bold = true});
    return strip;
  }
  // One of the imgSMP group: its index and its picture.
  struct GroupImage {
    int index;
    tk::Art art;
  };
  struct TabArgs {
    const char* frame;
    int left;  // the frame's left edge on the window
    const char* label;
    const wchar_t* caption;
    GroupImage upper;  // in front
    GroupImage lower;
  };
  // A page tab: a borderless frame with a white border shape, a white bold
  // centred caption and two images at one spot, the upper one in front.
  void tab(const TabArgs& args) {
    auto& f = w.add<tk::Frame>(w, args.frame, tk::Twips{args.left, 720, 1455, 615});
    f.setBackColor(kTabBlue);
    auto& l =
        label(f, args.label, {.at = {480, 180, 855, 255}, .caption = args.caption, .fore = tk::kWhite, .bold = true});
    l.centered = true;
    // The upper image must be created before the lower one to lie in front. Hovering then needs
    // only one change: lightTab() hides the upper image, which uncovers the lower, and restTab()
    // shows it again.
    image(f, "imgSMP", args.upper.index, {120, 150, 315, 315}, args.upper.art);
    image(f, "imgSMP", args.lower.index, {120, 150, 315, 315}, args.lower.art);
    // Created last, so the border shape lies behind the caption and the images. It is transparent,
    // which leaves the frame's own colour visible inside the border.
    auto& edge = w.add<tk::Shape>(f, std::string(args.frame) + "Border", tk::Twips{0, 0, 1455, 615});
    edge.border = true;
    edge.borderColor = tk::kWhite;
    edge.transparent = true;
  }
};

}  // namespace

// The order matters. describeFrame() sets Picture13, Picture4 and Picture8, which the page
// functions dereference, and describeHomePage() makes the side panel that describeSidePanel()
// fills.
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
  b.picture(w, "Pict3", {.at = {960, 1680, 720, 720}, .art = tk::Art::ShieldAmber, .back = tk::kWhite, .shown = false});
  // The creation order of the three pages is what form1_pages.cpp relies on: About lies over Clean
  // and Clean over Home, so showing or hiding the first two is enough to switch. Clean ends at 720
  // + 5535 = 6255, while Home's side panel starts at 480 + 6360 = 6840, so the side panel stays in
  // view beside the Clean page. About reaches 8895 and covers it.
  Picture8 = &b.page(w, "Picture8", {720, 1560, 8175, 4455}, kGrey, false);
  Picture4 = &b.page(w, "Picture4", {720, 1560, 5535, 4455}, kLightGrey, false);
  Picture13 = &b.page(w, "Picture13", {480, 1320, 8655, 4935}, tk::kWhite, true);
  Picture13->setArt(tk::Art::GradientPanel);
  // Picture11 reaches down to 5535 and Picture10 starts at 6930 - 1530 = 5400, so they overlap by
  // 135, with Picture11 in front. The pages were created earlier and lie over both.
  b.picture(w, "Picture11", {.at = {0, 5040, 9615, 495}, .art = tk::Art::BandBlue, .back = kWindowBlue});
  b.picture(w, "Picture10", {.at = {0, 6930 - 1530, 9630, 1530}, .art = tk::Art::BandBlue, .back = kWindowBlue});
  // Pir comes first and is therefore the banner seen at the start.
  b.banner("Pir", "lblBannerIdle", tk::Art::BannerRed);
  b.banner("Piy", "lblBannerBusy", tk::Art::BannerAmber);
  b.banner("Pig", "lblBannerDone", tk::Art::BannerGreen);
  b.picture(w, "Picture9", {.at = {0, 360, 15000, 90}, .art = tk::Art::DecorStrip, .back = kWindowBlue});
  // The frame name, label name and upper index of each tab must agree with kTabs in
  // form1_hover.cpp, and the label names also with wirePages(). Both find the controls by name, so
  // a change here has to be made there too.
  b.tab({.frame = "Frame3",
         .left = 480,
         .label = "Label7",
         .caption = L"Home",
         .upper = {.index = 11, .art = tk::Art::TabIconHomeLit},
         .lower = {.index = 8, .art = tk::Art::TabIconHome}});
  b.tab({.frame = "Frame2",
         .left = 2040,
         .label = "Label18",
         .caption = L"Clean",
         .upper = {.index = 6, .art = tk::Art::TabIconCleanLit},
         .lower = {.index = 9, .art = tk::Art::TabIconClean}});
  b.tab({.frame = "Frame1",
         .left = 3720,
         .label = "Label17",
         .caption = L"About",
         .upper = {.index = 5, .art = tk::Art::TabIconAboutLit},
         .lower = {.index = 10, .art = tk::Art::TabIconAbout}});
  // This link and its two icons lie on the window itself and end at 960 + 255 = 1215, above the
  // topmost page edge at 1320, so no page covers them.
  auto& update =
      b.label(w, "Label48", {.at = {7680, 960, 1095, 255}, .caption = L"Update Now", .fore = tk::kWhite, .bold = true});
  update.setToolTip(L"Update");
  b.image(w, "imgSMP", 7, {7320, 960, 255, 255}, tk::Art::IconUpdate);
  b.image(w, "imgSMP", 3, {8880, 960, 255, 255}, tk::Art::IconUpdate);
}

// The Home page; gives back its side panel.
tk::PictureBox& Form1::describeHomePage() {
  tk::Window& w = window_;
  Builder b{w};
  tk::PictureBox& home = *Picture13;
  auto& side = b.picture(home, "Picture5", {.at = {6360, 240, 1935, 4455}, .art = tk::Art::None, .back = tk::kWhite});
  side.border = true;
  side.borderColor = kLightGrey;
  List1 = &w.add<tk::ListBox>(home, "List1", tk::Twips{240, 3240, 5475, 1395}, true);
  // The box has no caption of its own. Its text is the separate label Label5624 at the same
  // height.
  Che2212ck3 = &b.check(home, "Che2212ck3", {240, 2640, 255, 255}, L"", tk::kBlack, kStartupBack);
  // Pict and Pict2 share one spot, as do Pictd2 and Pictd1 below. In each pair the first is in
  // front and shown, the second hidden, so to display the second it is not enough to show it: the
  // first must be hidden as well.
  b.picture(home, "Pict", {.at = {480, 360, 720, 720}, .art = tk::Art::ShieldRed, .back = tk::kWhite});
  b.picture(home, "Pict2",
            {.at = {480, 360, 720, 720}, .art = tk::Art::ShieldGreen, .back = tk::kWhite, .shown = false});
  b.picture(home, "Pictd2", {.at = {4920, 480, 480, 480}, .art = tk::Art::BinFull, .back = tk::kWhite});
  b.picture(home, "Pictd1",
            {.at = {4920, 480, 480, 480}, .art = tk::Art::BinEmpty, .back = tk::kWhite, .shown = false});
  b.label(home, "Label23",
          {.at = {1200, 600, 2655, 255}, .caption = L"This program can clean:", .fore = kGreen, .bold = true});
  b.label(home, "Label24",
          {.at = {720, 1200, 3495, 615},
           .caption = L"Keep your computer clean of Internet clutter with this easy to use PC cleaner",
           .fore = tk::kBlack});
  auto& updateHome = b.label(home, "Label1",
                             {.at = {720, 2040, 1095, 255}, .caption = L"Update Now", .fore = kLinkBlue, .bold = true});
  updateHome.setToolTip(L"Update");
  b.image(home, "imgSMP", 0, {1920, 2040, 255, 255}, tk::Art::IconUpdate);
  b.line(home, "Line1", {240, 2520, 5520, 0}, kGrey);
  b.line(home, "Line2", {240, 2520, 5520, 0}, kGrey);
  b.label(home, "Label5624",
          {.at = {720, 2640, 2535, 255}, .caption = L"Launch Tolvane on Startup", .fore = tk::kBlack});
  b.label(home, "Label12", {.at = {240, 3000, 1215, 255}, .caption = L"status", .fore = tk::kBlack});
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
  // Today's browsers, below the three: its caption takes two lines.
  const OptionGroup& web = optionGroup(Group::Web);
  // The box name, caption and link name come from the group's table entry instead of literals. At
  // 390 high it starts at 2595, not at the 2640 that the 360 step would give, so that it ends at
  // 2985, just above Command2 at 3000.
  b.check(side, web.box, {240, 2595, 1200, 390}, web.sidePanelCaption(), kDarkGrey, tk::kWhite).wordWrap = true;
  b.picture(side, "Pictue3", {.at = {240, 480, 735, 735}, .art = tk::Art::Broom, .back = tk::kWhite});
  b.label(side, "Label19",
          {.at = {120, 120, 1695, 255}, .caption = L"Clean Options:", .fore = tk::kBlack, .bold = true});
  b.label(side, "Label20", {.at = {1440, 1560, 375, 255}, .caption = L"view", .fore = kLinkBlue});
  b.label(side, "Label21", {.at = {1440, 1920, 375, 255}, .caption = L"view", .fore = kLinkBlue});
  b.label(side, "Label22", {.at = {1440, 2280, 375, 255}, .caption = L"view", .fore = kLinkBlue});
  b.label(side, web.viewLink, {.at = {1440, 2640, 375, 255}, .caption = L"view", .fore = kLinkBlue});
  b.image(side, "Image4", -1, {240, 2640, 240, 240}, tk::Art::IconBullet);
}

// The Clean page: four option panels at one spot, Windows in front.
void Form1::describeCleanPage() {
  tk::Window& w = window_;
  Builder b{w};
  tk::PictureBox& clean = *Picture4;
  // All four panels start visible, so a panel further back is seen in full only once those in
  // front of it are hidden.
  Picture1 = &b.picture(clean, "Picture1", {.at = {240, 240, 4575, 3405}, .art = tk::Art::None, .back = tk::kWhite});
  Picture2 = &b.picture(clean, "Picture2", {.at = {240, 240, 4575, 2805}, .art = tk::Art::None, .back = tk::kWhite});
  Picture3 = &b.picture(clean, "Picture3", {.at = {240, 240, 4575, 3645}, .art = tk::Art::None, .back = tk::kWhite});
  Picture6 = &b.picture(clean, optionGroup(Group::Web).panel,
                        {.at = {240, 240, 4575, 2445}, .art = tk::Art::None, .back = tk::kWhite});
  // Ties each option group to its panel, heading and corner picture. A group without a row here
  // gets no option boxes at all, because the loop below is what creates them.
  const struct {
    Group group;
    tk::PictureBox* panel;
    const char* headingName;
    const char* cornerName;
  } panels[] = {
      {Group::Windows, Picture1, "Label2", "Picture14"},
      {Group::Browser, Picture2, "Label3", "Picture15"},
      {Group::Programs, Picture3, "Label4", "Picture16"},
      {Group::Web, Picture6, "Label9", "Picture17"},
  };
  for (const auto& p : panels) {
    // Created top to bottom, each option at its row.
    std::vector<const CleanOption*> boxes = membersOf(p.group);
    // The sort settles only the order of creation, since each box takes its place from panelRow
    // anyway. Two options of a group with the same row would land on top of each other.
    std::ranges::sort(boxes, {}, &CleanOption::panelRow);
    // Row 0 is at 480, below the heading, and row 3 at 480 + 360 * 3 = 1560. The panel heights are
    // fixed above, so a new row has to fit: in the Web panel, 2445 high, row 4 ends at 2175 and
    // row 5 would end at 2535, past the edge.
    for (const CleanOption* option : boxes)
      b.check(*p.panel, option->box, {0, 480 + 360 * option->panelRow, kOptionWidth, kOptionHeight}, option->caption,
              tk::kBlack, tk::kWhite);
    b.picture(*p.panel, p.cornerName, {.at = {3840, 0, 735, 735}, .art = tk::Art::PanelCorner, .back = tk::kWhite});
    b.label(*p.panel, p.headingName,
            {.at = {0, 0, 2415, 255}, .caption = optionGroup(p.group).caption, .fore = kHeadingBlue, .bold = true});
  }
  // Both lists are kept out of sight by position, not by hiding them: their tops, 3000 and 3120,
  // lie below the bottom of Picture2, which is 2805 high.
  List2 = &w.add<tk::ListBox>(*Picture2, "List2", tk::Twips{0, 3000, 4455, 615}, false);
  List2->setToolTip(L"IE Cache");
  List3 = &w.add<tk::ListBox>(*Picture2, "List3", tk::Twips{0, 3120, 4455, 615}, false);
  List3->setToolTip(L"IE Cookies");
}

// The About page.
void Form1::describeAboutPage() {
  Builder b{window_};
  tk::PictureBox& about = *Picture8;
  b.picture(about, "Picture12", {.at = {3000, 120, 2295, 1695}, .art = tk::Art::Logo, .back = tk::kWhite});
  b.label(about, "lblProduct", {.at = {240, 360, 2535, 255}, .caption = L"Tolvane", .fore = tk::kBlack, .bold = true});
  b.label(about, "lblButton", {.at = {240, 720, 1215, 255}, .caption = L"Scourby", .fore = tk::kBlack});
  b.label(about, "lblVersion", {.at = {1560, 720, 1215, 255}, .caption = L"V 8.0.6", .fore = kGrey});
  // wireLinks() finds Label13, Label6 and Label8 by name to make them open the download page, and
  // wireHover() finds Label8 too.
  b.label(about, "Label13", {.at = {6120, 240, 1815, 255}, .caption = L"Help.", .fore = kLinkBlue}).setToolTip(L"Help");
  b.label(about, "Label6", {.at = {6120, 720, 1815, 255}, .caption = L"Update Now", .fore = kLinkBlue})
      .setToolTip(L"Update");
  auto& getvale = b.label(about, "Label8", {.at = {6120, 1200, 1815, 255}, .caption = L"Getvale", .fore = kLinkBlue});
  getvale.setToolTip(L"Getvale");
  b.image(about, "imgSMP", 1, {5760, 240, 255, 255}, tk::Art::IconHelp);
  b.image(about, "imgSMP", 2, {5760, 720, 255, 255}, tk::Art::IconUpdate);
  b.image(about, "imgSMP", 4, {5760, 1200, 255, 255}, tk::Art::IconSite);
  b.line(about, "Line5", {0, 1920, 8175, 0}, kGrey);
  b.line(about, "Line6", {5400, 120, 0, 1680}, kGrey);
  b.label(
      about, "lblCanClean",
      {.at = {120, 2040, 4000, 255}, .caption = L"This program can clean Windows: ", .fore = tk::kBlack, .bold = true});
  // These texts are written out by hand and not taken from kCleanOptions, so a change to the
  // options does not reach this page by itself.
  const struct {
    int left;
    const char* name;
    const wchar_t* heading;
    // The array behind each list lives as long as the columns variable it initialises. A copy of
    // the list kept beyond this function would point at dead storage.
    std::initializer_list<const wchar_t*> items;
  } columns[] = {
      {600,
       "lblColPrograms",
       L"Programs",
       {L"Windows Media Player Recent Files", L"Nero Cover Designer Recent Files", L"WordPad Recent Files",
        L"Win Rar Recent Files", L"Win Zip Recent Files", L"Paint Recent Files", L"Nero Recent Files"}},
      {3840,
       "lblColBrowser",
       L"Browser",
       {L"Clear Temporary Internet Files", L"Clear Typed Urls In IE", L"Clear Cookies", L"Clear History"}},
      {6480,
       "lblColWindows",
       L"Windows",
       {L"Typed Commands In Run", L"Clear Recent Documents", L"Clear Searched Files", L"Clear Temp"}},
  };
  for (const auto& column : columns) {
    b.label(about, column.name,
            {.at = {column.left, 2280, 1575, 255}, .caption = column.heading, .fore = kGreen, .bold = true});
    b.image(about, (std::string(column.name) + "Icon").c_str(), -1, {column.left - 300, 2280, 240, 240},
            tk::Art::IconBullet);
    // Items step down by 240 from 2640. The longest column has seven, so its last starts at 2640 +
    // 6 * 240 = 4080 and ends at 4320, inside the page's height of 4455. One more would end at
    // 4560 and be cut off.
    int top = 2640;
    int row = 0;
    for (const wchar_t* item : column.items) {
      // The postfix increment numbers the items from 0, so the Browser column gives lblColBrowser0
      // to lblColBrowser3.
      b.label(about, (std::string(column.name) + std::to_string(row++)).c_str(),
              {.at = {column.left, top, 3015, 240}, .caption = item, .fore = tk::kBlack});
      top += 240;
    }
  }
  // The empty wide literal joins with the macro's text into one wide string, which works only
  // while the macro expands to a string literal.
  auto& host = b.label(about, "Label47",
                       {.at = {6120, 4080, 1935, 255}, .caption = L"" TOLVANE_DOWNLOAD_HOST, .fore = kLinkBlue});
  host.setUnderline(true);
}

}  // namespace tv

// Every control with a caption: its text, colour, bold and underline flags and
// tooltip, one row each, so a slip anywhere in the window description shows.
#include <set>

#include "tests/app/form1_fixture.h"

namespace tv {
namespace {

using CaptionsTest = Form1Fixture;

constexpr tk::Color kBlack = tk::kBlack;
constexpr tk::Color kWhite = tk::kWhite;
// The arguments are red, green and blue, each from 0 to 255.
constexpr tk::Color kBlue = tk::rgb(0, 0, 255);
constexpr tk::Color kGreen = tk::rgb(0, 128, 0);
constexpr tk::Color kDarkGrey = tk::rgb(64, 64, 64);
constexpr tk::Color kGrey = tk::rgb(128, 128, 128);
constexpr tk::Color kHeading = tk::rgb(57, 113, 206);
// B and U are the same value, so only the position in a row gives the meaning: B belongs in the
// fourth place and U in the sixth. The compiler does not notice one put in the other's place.
constexpr bool B = true;  // bold
constexpr bool U = true;  // underlined

// What one control must look like. Rows are filled by position, so the order of these fields
// cannot change without changing the rows. A field left out at the end takes its default and is
// still checked: a row of three fields also states that the control is not bold, not underlined
// and has no tooltip.
struct Row {
  const char* name;
  const wchar_t* caption;
  tk::Color color;
  bool bold = false;
  // Comes after bold, so a plain control with a tooltip has to spell out false first, as Command4
  // does.
  const wchar_t* toolTip = L"";
  bool underline = false;
};

// The order of the rows is free, since each control is looked up by name; several controls share a
// caption, so the caption could not serve as the key. A new control with a caption needs a row
// here or the test fails. In the last row the empty wide literal joins with the macro's text to
// make one wide string, so the expected caption follows the macro.
const Row kRows[] = {
    // On the window itself.
    {"Command4", L"Close", kBlack, false, L"Close"},
    {"lblBannerIdle", L"This program can clean Windows: ", kWhite, B},
    {"lblBannerBusy", L"This program can clean Windows: ", kWhite, B},
    {"lblBannerDone", L"This program can clean Windows: ", kWhite, B},
    {"Label7", L"Home", kWhite, B},
    {"Label18", L"Clean", kWhite, B},
    {"Label17", L"About", kWhite, B},
    {"Label48", L"Update Now", kWhite, B, L"Update"},
    // The Home page.
    {"Label23", L"This program can clean:", kGreen, B},
    {"Label24", L"Keep your computer clean of Internet clutter with this easy to use PC cleaner", kBlack},
    {"Label1", L"Update Now", kBlue, B, L"Update"},
    {"Label5624", L"Launch Tolvane on Startup", kBlack},
    {"Label12", L"status", kBlack},
    // Its side panel.
    {"Label19", L"Clean Options:", kBlack, B},
    {"Check1", L"Windows", kDarkGrey},
    {"Check2", L"Browser", kDarkGrey},
    {"Check3", L"Programs", kDarkGrey},
    {"Check4", L"Today's browsers", kDarkGrey},
    {"Label20", L"view", kBlue},
    {"Label21", L"view", kBlue},
    {"Label22", L"view", kBlue},
    {"Label25", L"view", kBlue},
    {"Command2", L"Scourby", kBlack, false, L"Delete"},
    {"Command3", L"Update Now", kBlack, false, L"Delete"},
    // The Clean page.
    {"Label2", L"Windows", kHeading, B},
    {"Label3", L"Browser", kHeading, B},
    {"Label4", L"Programs", kHeading, B},
    {"Label9", L"Edge, Chrome, Firefox", kHeading, B},
    {"chHis", L"Clear History", kBlack},
    {"chIETemp", L"Clear Temporary Internet Files", kBlack},
    {"chTyped", L"Clear Typed Urls In IE", kBlack},
    {"chCook", L"Clear Cookies", kBlack},
    {"chTemp", L"Clear Temp", kBlack},
    {"chRec", L"Clear Recent Documents", kBlack},
    {"chRun", L"Clear Typed Commands In Run", kBlack},
    {"chSearched", L"Clear Searched Files", kBlack},
    {"chWM", L"Windows Media Player Recent Files", kBlack},
    {"chPaint", L"Paint Recent Files", kBlack},
    {"chWord", L"WordPad Recent Files", kBlack},
    {"chZip", L"Win Zip Recent Files", kBlack},
    {"chRar", L"Win Rar Recent Files", kBlack},
    {"chNero", L"Nero Recent Files", kBlack},
    {"chCover", L"Nero Cover Designer Recent Files", kBlack},
    {"chVB", L"Visual Basic Recent Files", kBlack},
    {"chWebHis", L"Browsing History", kBlack},
    {"chWebCache", L"Cached Pages And Files", kBlack},
    {"chWebCook", L"Cookies And Site Data", kBlack},
    {"chWebForms", L"Form History", kBlack},
    {"chWebSess", L"Saved Sessions", kBlack},
    // The About page.
    {"lblProduct", L"Tolvane", kBlack, B},
    {"lblButton", L"Scourby", kBlack},
    {"lblVersion", L"V 8.0.6", kGrey},
    {"Label13", L"Help.", kBlue, false, L"Help"},
    {"Label6", L"Update Now", kBlue, false, L"Update"},
    {"Label8", L"Getvale", kBlue, false, L"Getvale"},
    {"lblCanClean", L"This program can clean Windows: ", kBlack, B},
    {"lblColPrograms", L"Programs", kGreen, B},
    {"lblColPrograms0", L"Windows Media Player Recent Files", kBlack},
    {"lblColPrograms1", L"Nero Cover Designer Recent Files", kBlack},
    {"lblColPrograms2", L"WordPad Recent Files", kBlack},
    {"lblColPrograms3", L"Win Rar Recent Files", kBlack},
    {"lblColPrograms4", L"Win Zip Recent Files", kBlack},
    {"lblColPrograms5", L"Paint Recent Files", kBlack},
    {"lblColPrograms6", L"Nero Recent Files", kBlack},
    {"lblColBrowser", L"Browser", kGreen, B},
    {"lblColBrowser0", L"Clear Temporary Internet Files", kBlack},
    {"lblColBrowser1", L"Clear Typed Urls In IE", kBlack},
    {"lblColBrowser2", L"Clear Cookies", kBlack},
    {"lblColBrowser3", L"Clear History", kBlack},
    {"lblColWindows", L"Windows", kGreen, B},
    {"lblColWindows0", L"Typed Commands In Run", kBlack},
    {"lblColWindows1", L"Clear Recent Documents", kBlack},
    {"lblColWindows2", L"Clear Searched Files", kBlack},
    {"lblColWindows3", L"Clear Temp", kBlack},
    {"Label47", L"" TOLVANE_DOWNLOAD_HOST, kBlue, false, L"", U},
};

// Checks in both directions: first each row against its control, then each control with a caption
// against the rows. The first pass alone would miss a control added to the window without a row.
TEST_F(CaptionsTest, EveryCaptionedControlAsDescribed) {
  std::set<std::string> described;
  for (const Row& row : kRows) {
    // The checks below are shared by all the rows, so a failure needs the control's name to tell
    // which row it came from.
    SCOPED_TRACE(row.name);
    described.insert(row.name);
    const tk::Control& c = control(row.name);
    // These are EXPECT and not ASSERT checks, so one wrong field does not hide the others or the
    // rows that follow.
    EXPECT_EQ(c.caption(), row.caption);
    EXPECT_EQ(c.foreColor(), row.color);
    EXPECT_EQ(c.font().bold, row.bold);
    EXPECT_EQ(c.font().underline, row.underline);
    EXPECT_EQ(c.toolTip(), row.toolTip);
  }
  for (const auto& c : window.controls()) {
    // A control without a caption needs no row, though it may have one.
    if (c->caption().empty()) continue;
    // The set holds a name once however many rows give it, so the count is 0 or 1 and a repeated
    // row is not noticed here. The names in the rows must be the ones fullName() gives.
    EXPECT_EQ(described.count(c->fullName()), 1u) << c->fullName() << " has no row";
  }
  // The window's own title has no row, so it is compared by itself.
  EXPECT_EQ(window.caption(), L"Tolvane V8.0.9");
}

}  // namespace
}  // namespace tv

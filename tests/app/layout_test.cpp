// The window description: containers, places, start states and stacking that
// the rest of the program and its users rely on.
#include <set>

#include "tests/app/form1_fixture.h"

namespace tv {
namespace {

using LayoutTest = Form1Fixture;

// Reads the form as it is built, without form.load(), so these are the described start states and
// not what loading makes of them. Failed rows do not stop the loop, and every mismatch is reported
// under its control's name.
TEST_F(LayoutTest, KeyControlsStandWhereDescribed) {
  const struct {
    const char* name;
    const char* container;
    // Relative to the container: Picture5 at 6360 inside Picture13 at 480 begins near 6840 in the
    // window. Small gaps matter when a size changes: Check4 ends at 2595 + 390 = 2985, just above
    // Command2 at 3000, and its right edge, 240 + 1200 = 1440, touches Label25.
    tk::Twips place;
    bool visible;
    const wchar_t* caption;
  } rows[] = {
      {"Pir", "Form1", {0, 0, 15000, 360}, true, L""},
      {"Picture13", "Form1", {480, 1320, 8655, 4935}, true, L""},
      {"Picture4", "Form1", {720, 1560, 5535, 4455}, false, L""},
      {"Picture8", "Form1", {720, 1560, 8175, 4455}, false, L""},
      {"Pict3", "Form1", {960, 1680, 720, 720}, false, L""},
      {"Command4", "Form1", {10320, 1920, 1215, 495}, true, L"Close"},
      {"Pict", "Picture13", {480, 360, 720, 720}, true, L""},
      {"Pictd1", "Picture13", {4920, 480, 480, 480}, false, L""},
      {"Che2212ck3", "Picture13", {240, 2640, 255, 255}, true, L""},
      {"Label5624", "Picture13", {720, 2640, 2535, 255}, true, L"Launch Tolvane on Startup"},
      {"List1", "Picture13", {240, 3240, 5475, 1395}, true, L""},
      {"Picture5", "Picture13", {6360, 240, 1935, 4455}, true, L""},
      {"Command2", "Picture5", {120, 3000, 1695, 465}, true, L"Scourby"},
      {"Check1", "Picture5", {240, 1560, 975, 255}, true, L"Windows"},
      {"Label22", "Picture5", {1440, 2280, 375, 255}, true, L"view"},
      // Today's browsers, below the three: the box's caption takes two lines.
      {"Check4", "Picture5", {240, 2595, 1200, 390}, true, L"Today's browsers"},
      {"Label25", "Picture5", {1440, 2640, 375, 255}, true, L"view"},
      {"Picture6", "Picture4", {240, 240, 4575, 2445}, true, L""},
      {"chWebHis", "Picture6", {0, 480, 3615, 255}, true, L"Browsing History"},
      {"chWebSess", "Picture6", {0, 1920, 3615, 255}, true, L"Saved Sessions"},
      {"Picture3", "Picture4", {240, 240, 4575, 3645}, true, L""},
      {"chTemp", "Picture1", {0, 480, 3615, 255}, true, L"Clear Temp"},
      {"chSearched", "Picture1", {0, 1560, 3615, 255}, true, L"Clear Searched Files"},
      {"chCook", "Picture2", {0, 1560, 3615, 255}, true, L"Clear Cookies"},
      {"chWord", "Picture3", {0, 840, 3615, 255}, true, L"WordPad Recent Files"},
      {"chPaint", "Picture3", {0, 1200, 3615, 255}, true, L"Paint Recent Files"},
      {"chVB", "Picture3", {0, 3000, 3615, 255}, true, L"Visual Basic Recent Files"},
      {"List3", "Picture2", {0, 3120, 4455, 615}, true, L""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    tk::Control& c = control(row.name);
    // The direct parent is compared, so a control moved to another panel fails here even if its
    // numbers stay the same.
    EXPECT_EQ(c.parent()->name(), row.container);
    EXPECT_EQ(c.place().left, row.place.left);
    EXPECT_EQ(c.place().top, row.place.top);
    EXPECT_EQ(c.place().width, row.place.width);
    EXPECT_EQ(c.place().height, row.place.height);
    EXPECT_EQ(c.visible(), row.visible);
    EXPECT_EQ(c.caption(), row.caption);
  }
  // Command4 begins at 10320, to the right of this width, although its row describes it as
  // visible.
  EXPECT_EQ(window.place().width, 9630);
  EXPECT_EQ(window.place().height, 6930);
  EXPECT_EQ(window.backColor(), tk::rgb(96, 133, 182));
  EXPECT_EQ(form.Command2->toolTip(), L"Delete");
  EXPECT_EQ(form.List2->toolTip(), L"IE Cache");
  // A sorted list places new items by their text, while the other two keep the order in which
  // items are added.
  EXPECT_TRUE(form.List1->sorted());
  EXPECT_FALSE(form.List2->sorted());
  EXPECT_FALSE(form.List3->sorted());
}

// Position of a child in its container's stacking order, front first.
int depth(tk::Control& c) {
  // The index has a meaning within one container only, so two controls compared by depth must
  // share a parent.
  const auto& siblings = c.parent()->children();
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), &c) - siblings.begin());
}

TEST_F(LayoutTest, StackingPutsTheIdleStripAndPagesInTheDescribedOrder) {
  // Pages switch by visibility alone, which works because Picture8 lies over Picture4 and Picture4
  // over Picture13: hiding an upper panel uncovers the one below. Picture13 heads a second row
  // because Picture10 must lie behind it, with no order asked between Picture10 and Picture11.
  const std::vector<std::vector<const char*>> frontToBack = {
      {"Pir", "Piy", "Pig"},
      {"Pict3", "Picture8", "Picture4", "Picture13", "Picture11"},
      {"Picture13", "Picture10"},
      {"Picture1", "Picture2", "Picture3", "Picture6"},
  };
  // Neighbours are compared from the second name on; five names need four comparisons, and the
  // order of the rest follows from those.
  for (const auto& order : frontToBack)
    for (size_t i = 1; i < order.size(); ++i)
      EXPECT_LT(depth(control(order[i - 1])), depth(control(order[i]))) << order[i - 1] << " over " << order[i];
  // Each tab's upper image lies above its lower one.
  for (auto [upper, lower] : {std::pair{11, 8}, {6, 9}, {5, 10}})
    EXPECT_LT(depth(control("imgSMP", upper)), depth(control("imgSMP", lower)));
}

TEST_F(LayoutTest, EveryControlHasItsOwnNameSoOtherProgramsCanFindIt) {
  std::set<std::string> names;
  // insert() reports false in second for a name already in the set, so a duplicate is named in the
  // failure. Elements of a control array differ by the index in their full name, as in
  // "imgSMP(11)".
  for (const auto& c : window.controls()) EXPECT_TRUE(names.insert(c->fullName()).second) << c->fullName();
  // The indices have gaps, so the ones looked up are listed and not counted through.
  for (int i : {0, 3, 5, 6, 7, 8, 9, 10, 11}) EXPECT_NE(window.find("imgSMP", i), nullptr) << i;
}

}  // namespace
}  // namespace tv

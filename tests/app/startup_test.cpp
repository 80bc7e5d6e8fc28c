// What the window looks like when it is first shown.
#include "tests/app/form1_changes.h"
#include "tests/app/form1_fixture.h"

namespace tv {
namespace {

using StartupTest = Form1Fixture;

// No call to form.load() here, so the values seen are those the window is described with, before
// any startup code ticks a box.
TEST_F(StartupTest, DescribedWithEveryBoxUntickedButTheStartupBox) {
  for (const auto& c : window.controls()) {
    if (c->kind() != tk::Kind::CheckBox) continue;
    // The cast holds only because the kind check above has skipped every control that is not a
    // check box.
    EXPECT_EQ(static_cast<tk::CheckBox&>(*c).value(), c->name() == "Che2212ck3" ? 1 : 0) << c->name();
  }
}

TEST_F(StartupTest, TicksTheGroupBoxesFirstSoTheirHandlersTickTheMembers) {
  // The log has to exist before load(), or the ticks made while loading would go unrecorded.
  ChangeLog log(screen);
  form.load();
  // The three group boxes set all sixteen options; the sixteen settings after
  // them find their boxes ticked and change nothing.
  const std::vector<std::string> expected = {"Check1=1", "chTemp=1", "chRec=1",    "chRun=1",   "chSearched=1",
                                             "Check2=1", "chHis=1",  "chIETemp=1", "chTyped=1", "chCook=1",
                                             "Check3=1", "chWM=1",   "chPaint=1",  "chWord=1",  "chZip=1",
                                             "chRar=1",  "chNero=1", "chCover=1",  "chVB=1"};
  EXPECT_EQ(log.entries, expected);
  EXPECT_TRUE(form.Command2->enabled());
}

TEST_F(StartupTest, ShowsTheIdleHomePage) {
  form.load();
  // The five names asked for but not expected, such as Picture4 and Pictd1, must be hidden.
  EXPECT_EQ(shown({"Picture13", "Picture4", "Picture8", "Pir", "Piy", "Pig", "Pict", "Pict2", "Pict3", "Pictd1",
                   "Pictd2", "Picture5", "List1"}),
            (std::vector<std::string>{"Picture13", "Pir", "Piy", "Pig", "Pict", "Pictd2", "Picture5", "List1"}));
  EXPECT_EQ(form.List1->listCount(), 0);
  EXPECT_EQ(form.Che2212ck3->value(), 1);
  EXPECT_EQ(window.mousePointer(), tk::kPointerDefault);
  EXPECT_EQ(window.caption(), L"Tolvane V8.0.9");
  // Module-level state starts empty.
  EXPECT_EQ(form.LastValue, L"");
  EXPECT_EQ(form.CookieIndex, 0);
  EXPECT_FALSE(form.CookiesDone);
  EXPECT_FALSE(form.CacheDone);
}

TEST_F(StartupTest, ClickingTheStartupTextLeavesTheBoxAsItIs) {
  form.load();
  tk::Control& text = control("Label5624");
  // The text is pressed two ways: as a control, then as a raw press 100 twips inside its corner,
  // which depends on where the text lies in the window.
  screen.click(text);
  const tk::Twips at = text.placeInWindow();
  screen.mouseDown(at.left + 100, at.top + 100, 1);
  EXPECT_EQ(form.Che2212ck3->value(), 1);
  // Without this last click, a box that ignored all input would pass too.
  screen.click(*form.Che2212ck3);
  EXPECT_EQ(form.Che2212ck3->value(), 0) << "the box itself toggles";
}

}  // namespace
}  // namespace tv

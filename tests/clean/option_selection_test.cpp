// The group boxes and the "view" links.
#include "clean/clean_options.h"
#include "clean/option_groups.h"
#include "tests/app/form1_changes.h"
#include "tests/app/form1_fixture.h"

namespace tv {
namespace {

// Clicks controls on a loaded form and checks which screen changes follow, and in what order.
// ChangeLog notes changes as text, such as "chTemp=1" or "Command2 enabled", so comparing whole
// vectors catches a missing, extra or misplaced step. The expectations rest on the state after
// load: Check1 to Check3 ticked, Check4 unticked and Command2 enabled. Each test gets its own
// form, but the cases looped over inside one test share it.
struct SelectionTest : Form1Fixture {
  SelectionTest() { form.load(); }
};

TEST_F(SelectionTest, GroupBoxSetsItsMembersWithTheEnableAtItsPlace) {
  const struct {
    const char* group;
    std::vector<std::string> ticking;
    std::vector<std::string> unticking;
  } cases[] = {
      {"Check1",
       {"Check1=1", "chTemp=1", "chRec=1", "chRun=1", "Command2 enabled", "chSearched=1"},
       {"Check1=0", "chTemp=0", "chRec=0", "chRun=0", "chSearched=0", "Command2 disabled"}},
      {"Check2",
       {"Check2=1", "Command2 enabled", "chHis=1", "chIETemp=1", "chTyped=1", "chCook=1"},
       {"Check2=0", "chHis=0", "chIETemp=0", "chTyped=0", "chCook=0", "Command2 disabled"}},
      {"Check3",
       {"Check3=1", "Command2 enabled", "chWM=1", "chPaint=1", "chWord=1", "chZip=1", "chRar=1", "chNero=1",
        "chCover=1", "chVB=1"},
       {"Check3=0", "chWM=0", "chPaint=0", "chWord=0", "chZip=0", "chRar=0", "chNero=0", "chCover=0", "chVB=0",
        "Command2 disabled"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    ChangeLog log(screen);
    // These groups start ticked, so the first click gives the unticking list. The second click
    // ticks the group and enables Command2 again, which the next case needs: with the button
    // already disabled, its "Command2 disabled" entry would not appear.
    box(c.group).userClick();
    EXPECT_EQ(log.entries, c.unticking);
    log.entries.clear();
    box(c.group).userClick();
    EXPECT_EQ(log.entries, c.ticking);
  }
}

// Today's browsers' box starts unticked; it ticks and unticks its five like
// the others, enabling the button before its first member.
TEST_F(SelectionTest, TheFourthGroupBoxSetsItsFiveWithTheEnableBeforeTheFirst) {
  // Unticking Check1 serves only to disable Command2, so that enabling it through Check4 is a
  // change the log can show.
  box("Check1").userClick();
  ASSERT_FALSE(form.Command2->enabled());
  ChangeLog log(screen);
  box("Check4").userClick();
  EXPECT_EQ(log.entries, (std::vector<std::string>{"Check4=1", "Command2 enabled", "chWebHis=1", "chWebCache=1",
                                                   "chWebCook=1", "chWebForms=1", "chWebSess=1"}));
  log.entries.clear();
  box("Check4").userClick();
  EXPECT_EQ(log.entries, (std::vector<std::string>{"Check4=0", "chWebHis=0", "chWebCache=0", "chWebCook=0",
                                                   "chWebForms=0", "chWebSess=0", "Command2 disabled"}));
  for (const char* other : {"chHis", "chWM", "Check2", "Check3"}) EXPECT_EQ(box(other).value(), 1) << other;
}

TEST_F(SelectionTest, ButtonFollowsTheLastGroupThatChangedWhateverTheOptions) {
  box("Check1").userClick();
  EXPECT_FALSE(form.Command2->enabled()) << "twelve options are still ticked";
  EXPECT_EQ(box("chHis").value(), 1);
  box("Check3").userClick();
  EXPECT_FALSE(form.Command2->enabled());
  // Check1 is still unticked here, yet ticking Check3 alone enables the button: the last group
  // click decides.
  box("Check3").userClick();
  EXPECT_TRUE(form.Command2->enabled());
  EXPECT_EQ(box("Check1").value(), 0) << "a group box never follows its members or the others";
}

TEST_F(SelectionTest, OptionBoxesChangeNoGroupBoxAndNoButton) {
  for (const CleanOption& option : kCleanOptions) box(option.box).userClick();
  for (const char* group : {"Check1", "Check2", "Check3"}) EXPECT_EQ(box(group).value(), 1) << group;
  EXPECT_TRUE(form.Command2->enabled());
  // Ticking a group again ticks members the user unticked one by one.
  box("Check2").userClick();
  // Check2 was still 1 after the option clicks, so the first click unticks it and this one ticks
  // it, setting its members to 1. chTemp belongs to Check1 and stays 0.
  box("Check2").userClick();
  for (const char* member : {"chHis", "chIETemp", "chTyped", "chCook"}) EXPECT_EQ(box(member).value(), 1);
  EXPECT_EQ(box("chTemp").value(), 0);
}

TEST_F(SelectionTest, ViewLinkShowsTheCleanPageOnItsGroupsPanelOnly) {
  const struct {
    const char* link;
    const char* panel;
  } cases[] = {{"Label20", "Picture1"}, {"Label21", "Picture2"}, {"Label22", "Picture3"}, {"Label25", "Picture6"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    ChangeLog log(screen);
    screen.click(control(c.link));
    EXPECT_TRUE(form.Picture4->visible());
    EXPECT_EQ(shown({"Picture1", "Picture2", "Picture3", "Picture6"}), std::vector<std::string>{c.panel});
    // Box entries have the form "name=value" while other entries carry no '=', so a single '='
    // would mean that the link had changed a box.
    for (const auto& entry : log.entries) EXPECT_EQ(entry.find('='), std::string::npos) << "no box changes: " << entry;
    EXPECT_TRUE(form.Command2->enabled());
  }
  // Again on the panel in view: nothing visible changes.
  ChangeLog log(screen);
  // Label25 was the last case of the loop, so Picture6 is already showing.
  screen.click(control("Label25"));
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(SelectionTest, ViewLinkLeavesTheAboutPageInFront) {
  form.Picture8->setVisible(true);
  screen.click(control("Label20"));
  EXPECT_TRUE(form.Picture8->visible());
  EXPECT_TRUE(form.Picture4->visible());
}

}  // namespace
}  // namespace tv

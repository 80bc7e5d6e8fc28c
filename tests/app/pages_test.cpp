// The page tabs: pages switch only by the upper panels' visibility, About over
// Clean over Home.
#include "tests/app/form1_changes.h"
#include "tests/app/form1_fixture.h"

namespace tv {
namespace {

struct PagesProgram : Form1Program {
  PagesProgram() { form.load(); }

  // The page a user sees: the front one of the shown pages, with what is shown
  // behind it.
  std::string inView() {
    std::string page = form.Picture8->visible() ? "About" : form.Picture4->visible() ? "Clean" : "Home";
    if (form.Picture8->visible() && form.Picture4->visible()) page += " (Clean under it)";
    return page;
  }
};

struct PagesTest : ::testing::Test, PagesProgram {};

TEST_F(PagesTest, TabSequencesShowTheirPages) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> steps;  // tab label clicked, page in view after it
  } cases[] = {
      {"each tab from the Home page",
       {{"Label18", "Clean"}, {"Label7", "Home"}, {"Label17", "About"}, {"Label7", "Home"}}},
      {"About over Clean, Clean again, then Home",
       {{"Label18", "Clean"}, {"Label17", "About (Clean under it)"}, {"Label18", "Clean"}, {"Label7", "Home"}}},
      {"About, Home, About never shows Clean", {{"Label17", "About"}, {"Label7", "Home"}, {"Label17", "About"}}},
      {"a tab clicked twice", {{"Label17", "About"}, {"Label17", "About"}, {"Label18", "Clean"}, {"Label18", "Clean"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PagesProgram t;
    ASSERT_EQ(t.inView(), "Home");
    for (const auto& [tab, page] : c.steps) {
      t.screen.click(t.control(tab));
      EXPECT_EQ(t.inView(), page) << "after " << tab;
      EXPECT_TRUE(t.form.Picture13->visible()) << "the Home page is never hidden";
    }
  }
}

TEST_F(PagesTest, TabsChangeOnlyThePagePanels) {
  ChangeLog log(screen);
  for (const char* tab : {"Label18", "Label17", "Label7"}) screen.click(control(tab));
  EXPECT_EQ(log.entries,
            (std::vector<std::string>{"Picture4 shown", "Picture8 shown", "Picture8 hidden", "Picture4 hidden"}));
}

}  // namespace
}  // namespace tv

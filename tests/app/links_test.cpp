// The six download links: one shell call each, all alike.
#include "tests/app/form1_fixture.h"

namespace tv {
namespace {

struct LinksTest : Form1Fixture {
  LinksTest() { form.load(); }
  ShellExecuteCall expectedCall() { return {window.hWnd(), "Open", TOLVANE_DOWNLOAD_URL, "", "", 1}; }
};

TEST_F(LinksTest, EachLinkOpensTheDownloadPageWithTheSameCall) {
  const struct {
    const char* link;
    bool onAboutPage;
  } links[] = {{"Label48", false}, {"Label1", false}, {"Command3", false},
               {"Label6", true},   {"Label13", true}, {"Label8", true}};
  for (const auto& link : links) {
    SCOPED_TRACE(link.link);
    shell.calls.clear();
    // Also leaves the page that the previous link was on.
    screen.click(control(link.onAboutPage ? "Label17" : "Label7"));
    screen.click(control(link.link));
    EXPECT_EQ(shell.calls, std::vector<ShellExecuteCall>{expectedCall()});
  }
  // Without this, two handles of 0 would compare equal above and prove nothing.
  EXPECT_NE(window.hWnd(), 0u);
}

TEST_F(LinksTest, TheHostNameAndOtherLabelsOpenNothing) {
  screen.click(control("Label17"));
  for (const char* name : {"Label47", "lblProduct", "Label17", "Label5624", "Label24"}) screen.click(control(name));
  screen.click(control("Label7"));
  for (const char* name : {"Label23", "Label12", "Label19", "Label7"}) screen.click(control(name));
  EXPECT_TRUE(shell.calls.empty());
  // The empty wide literal joins with the narrow macro text and makes the whole literal wide.
  EXPECT_EQ(control("Label47").caption(), L"" TOLVANE_DOWNLOAD_HOST);
}

TEST_F(LinksTest, APageThatCannotBeOpenedLeavesTheWindowAsItWas) {
  // ShellExecute reports failure with values up to 32.
  shell.result = 2;  // SE_ERR_FNF
  std::vector<std::string> changed;
  screen.onChange = [&changed](tk::Control& c, tk::Prop) { changed.push_back(c.fullName()); };
  screen.click(control("Command3"));
  screen.click(control("Label1"));
  screen.onChange = nullptr;
  EXPECT_EQ(shell.calls.size(), 2u);
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(app.endCount(), 0);
}

}  // namespace
}  // namespace tv

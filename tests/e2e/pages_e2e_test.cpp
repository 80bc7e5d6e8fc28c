// The real mouse on the real window: the tabs' hover look and pages, the drag,
// and the six links reaching the shell.
#include <gtest/gtest.h>

#include "tests/e2e/pointer.h"
#include "tests/e2e/running_program.h"
#include "tests/e2e/screen_pixels.h"
#include "tests/e2e/url_handler.h"

namespace e2e {
namespace {

// Places in the window's client area, in pixels (the layout's twips / 15).
struct Tab {
  const char* name;
  POINT caption;  // the middle of its label
  RECT label;
};
constexpr Tab kHomeTab{"Home", {92, 68}, {64, 60, 121, 77}};      // Label7 on Frame3
constexpr Tab kCleanTab{"Clean", {196, 68}, {168, 60, 225, 77}};  // Label18 on Frame2
constexpr Tab kAboutTab{"About", {308, 68}, {280, 60, 337, 77}};  // Label17 on Frame1
constexpr POINT kSurface{433, 66};      // the window's own blue, between the tabs and "Update Now"
constexpr POINT kBackground{620, 200};  // the blue margin right of the Home page
constexpr POINT kHomePage{232, 234};    // the Home page's own surface
constexpr COLORREF kLit = RGB(139, 214, 240);
constexpr COLORREF kWhite = RGB(255, 255, 255);

POINT at(const RunningProgram& program, POINT client) { return onScreen(program.window(), client.x, client.y); }

RECT windowRect(const RunningProgram& program) {
  RECT r{};
  GetWindowRect(program.window(), &r);
  return r;
}

bool moving(const RunningProgram& program) { return (program.windowThread().flags & GUI_INMOVESIZE) != 0; }
bool captured(const RunningProgram& program) { return program.windowThread().hwndCapture != nullptr; }

// A tab's caption as the screen shows it.
struct TabLook {
  const RunningProgram& program;
  const Tab& tab;
  RECT onScreenRect() const {
    const POINT topLeft = at(program, {tab.label.left, tab.label.top});
    return {topLeft.x, topLeft.y, topLeft.x + (tab.label.right - tab.label.left),
            topLeft.y + (tab.label.bottom - tab.label.top)};
  }
  bool lit() const {
    ScreenPixels pixels(onScreenRect());
    return pixels.count(kLit) > 10 && pixels.count(kWhite) == 0;
  }
  bool atRest() const {
    ScreenPixels pixels(onScreenRect());
    return pixels.count(kLit) == 0 && pixels.count(kWhite) > 10;
  }
};

// Input is handled after this process sends it, so a click waits for the
// program to take each half: the press captures the mouse, the release frees it.
void clickTaken(const RunningProgram& program, POINT where) {
  pointerTo(where);
  leftDown();
  ASSERT_TRUE(waitFor([&] { return captured(program); }));
  leftUp();
  ASSERT_TRUE(waitFor([&] { return !captured(program); }));
}

// A tab clicked once the program shows the pointer on it (the tab lit).
void clickTab(const RunningProgram& program, const Tab& tab) {
  pointerTo(at(program, tab.caption));
  TabLook look{program, tab};
  ASSERT_TRUE(waitFor([&] { return look.lit(); })) << tab.name;
  clickTaken(program, at(program, tab.caption));
}

TEST(PagesE2E, TheCleanTabLightsUnderThePointerAndRestsFromTheWindowsSurface) {
  RunningProgram program;
  TabLook look{program, kCleanTab};
  ASSERT_TRUE(waitFor([&] { return look.atRest(); }));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    pointerTo(at(program, kCleanTab.caption));
    EXPECT_TRUE(waitFor([&] { return look.lit(); }));
    pointerTo(at(program, kSurface));
    EXPECT_TRUE(waitFor([&] { return look.atRest(); }));
  }
}

TEST(PagesE2E, ClickingEachTabShowsItsPage) {
  RunningProgram program;
  const struct {
    const Tab& tab;
    bool clean, about;  // Picture4 and Picture8 shown afterwards
  } clicks[] = {
      {kCleanTab, true, false}, {kAboutTab, true, true},  {kCleanTab, true, false},
      {kHomeTab, false, false}, {kAboutTab, false, true}, {kHomeTab, false, false},
  };
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.tab.name);
    clickTab(program, click.tab);
    EXPECT_TRUE(waitFor(
        [&] { return program.visible(L"Picture4") == click.clean && program.visible(L"Picture8") == click.about; }));
  }
}

// Input is handled after this process sends it, so each step waits for the
// program to take the one before: the system reads the pointer's place when
// a move begins, and it must be where the button went down.
TEST(PagesE2E, ADragOnTheBackgroundMovesTheWindow) {
  RunningProgram program;
  const RECT before = windowRect(program);
  const POINT from = at(program, kBackground);
  pointerTo(from);
  leftDown();
  ASSERT_TRUE(waitFor([&] { return moving(program); }));
  for (int step = 1; step <= 4; ++step) {
    pointerTo({from.x + 15 * step, from.y + 10 * step});
    EXPECT_TRUE(waitFor([&] { return windowRect(program).left == before.left + 15 * step; }));
  }
  leftUp();
  ASSERT_TRUE(waitFor([&] { return !moving(program) && !captured(program); }));
  const RECT after = windowRect(program);
  EXPECT_EQ(after.left, before.left + 60);
  EXPECT_EQ(after.top, before.top + 40);
}

TEST(PagesE2E, ADragThatStartsOnThePageOrAControlLeavesTheWindowInPlace) {
  RunningProgram program;
  const RECT before = windowRect(program);
  for (POINT start : {kHomePage, kCleanTab.caption}) {
    SCOPED_TRACE(testing::Message() << start.x << "," << start.y);
    const POINT from = at(program, start);
    pointerTo(from);
    leftDown();
    ASSERT_TRUE(waitFor([&] { return captured(program); })) << "the press has been handled";
    EXPECT_FALSE(moving(program));
    for (int step = 1; step <= 4; ++step) pointerTo({from.x + 15 * step, from.y + 10 * step});
    leftUp();
    ASSERT_TRUE(waitFor([&] { return !captured(program); }));
    const RECT after = windowRect(program);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
  }
}

TEST(LinksE2E, EachOfTheSixLinksOpensTheDownloadPageThroughTheShell) {
  RecordingUrlHandler handler;
  ASSERT_TRUE(handler.registered()) << "no address may reach a real browser";
  RunningProgram program;
  const struct {
    const char* link;
    POINT where;
    bool onAboutPage;
  } links[] = {
      {"Label48", {530, 70}, false}, {"Label1", {92, 232}, false}, {"Command3", {514, 367}, false},
      {"Label13", {476, 128}, true}, {"Label6", {476, 160}, true}, {"Label8", {476, 192}, true},
  };
  std::size_t opened = 0;
  for (const auto& link : links) {
    SCOPED_TRACE(link.link);
    if (link.onAboutPage && !program.visible(L"Picture8")) {
      clickTab(program, kAboutTab);
      ASSERT_TRUE(waitFor([&] { return program.visible(L"Picture8"); }));
    }
    clickTaken(program, at(program, link.where));
    ++opened;
    ASSERT_TRUE(waitFor([&] { return handler.addresses().size() >= opened; }));
    EXPECT_EQ(handler.addresses().size(), opened) << "one call per click";
    EXPECT_EQ(handler.addresses().back(), TOLVANE_DOWNLOAD_URL);
  }
}

}  // namespace
}  // namespace e2e

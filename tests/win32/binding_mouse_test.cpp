// The mouse on a container's surface goes to the label or image under it, front
// first, else to the container; a press and release on one control is its click.
#include "tests/win32/binding_fixture.h"

namespace tv {
namespace {

using Log = std::vector<std::string>;

// Panel pixels: lblLink and lblUnder cover 10,40 to 110,60; the image 10,70 to 30,90.
TEST_F(BindingTest, ClickGoesToTheFrontShownLabelOrImageElseToTheContainer) {
  const struct {
    const char* what;
    std::function<void()> setUp;
    int x, y;
    Log expected;
  } cases[] = {
      {"front label", [] {}, 20, 45, {"down lblLink 1 0 150,75", "click lblLink"}},
      {"hidden front label",
       [this] { lblLink.setVisible(false); },
       20,
       45,
       {"down lblUnder 1 0 150,75", "click lblUnder"}},
      {"both labels hidden, the shape lets it through",
       [this] { lblUnder.setVisible(false); },
       20,
       45,
       {"down picPanel 1 0 300,675", "click picPanel"}},
      {"image", [] {}, 15, 75, {"down imgSMP(3) 1 0 75,75", "click imgSMP(3)"}},
      {"panel surface", [] {}, 200, 130, {"down picPanel 1 0 3000,1950", "click picPanel"}},
  };
  HWND panel = named("picPanel");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    log.clear();
    click(panel, c.x, c.y);
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(BindingTest, LabelsOnTheWindowSurfaceTakeTheMouseToo) {
  click(top(), 210, 25);  // lblTop at 200,20
  click(top(), 390, 290);
  EXPECT_EQ(log, (Log{"down lblTop 1 0 150,75", "click lblTop", "down TestForm 1 0 5850,4350", "click TestForm"}));
}

TEST_F(BindingTest, ReleaseOnAnotherControlIsNoClick) {
  HWND panel = named("picPanel");
  mouse(panel, WM_LBUTTONDOWN, 20, 45, MK_LBUTTON);
  mouse(panel, WM_LBUTTONUP, 200, 130);
  mouse(panel, WM_LBUTTONDOWN, 200, 130, MK_LBUTTON);
  mouse(panel, WM_LBUTTONUP, 20, 45);
  EXPECT_EQ(log, (Log{"down lblLink 1 0 150,75", "down picPanel 1 0 3000,1950"}));
}

TEST_F(BindingTest, ButtonsAndKeysAreReportedAndOnlyTheLeftButtonClicks) {
  HWND panel = named("picPanel");
  mouse(panel, WM_RBUTTONDOWN, 20, 45, MK_RBUTTON | MK_SHIFT);
  mouse(panel, WM_RBUTTONUP, 20, 45, MK_SHIFT);
  mouse(panel, WM_MBUTTONDOWN, 20, 45, MK_MBUTTON | MK_CONTROL);
  mouse(panel, WM_MBUTTONUP, 20, 45);
  EXPECT_EQ(log, (Log{"down lblLink 2 1 150,75", "down lblLink 4 2 150,75"}));
}

// Moves fire for labels and for the bare surfaces (the window's hover resets
// hang on those).
TEST_F(BindingTest, MovesGoToTheControlUnderThePointer) {
  HWND panel = named("picPanel");
  mouse(panel, WM_MOUSEMOVE, 30, 50);
  mouse(panel, WM_MOUSEMOVE, 200, 130);
  mouse(top(), WM_MOUSEMOVE, 390, 290);
  mouse(top(), WM_MOUSEMOVE, 210, 30);
  EXPECT_EQ(log, (Log{"move lblLink 0 300,150", "move picPanel 0 3000,1950", "move TestForm 0 5850,4350",
                      "move lblTop 0 150,150"}));
}

// The window takes the mouse while its left button is down on a control, so the
// control sees the moves and the release wherever the pointer goes.
TEST_F(BindingTest, PressedControlKeepsTheMoves) {
  HWND panel = named("picPanel");
  mouse(panel, WM_LBUTTONDOWN, 20, 45, MK_LBUTTON);
  EXPECT_EQ(GetCapture(), panel);
  mouse(panel, WM_MOUSEMOVE, 200, 130, MK_LBUTTON);
  mouse(panel, WM_LBUTTONUP, 20, 45);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(log, (Log{"down lblLink 1 0 150,75", "move lblLink 1 2850,1350", "click lblLink"}));
}

TEST_F(BindingTest, HourglassPointerCoversTheWholeWindow) {
  const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
  const HWND places[] = {top(), named("picPanel"), named("lstStatus"), named("cmdGo")};

  window.setMousePointer(tk::kPointerHourglass);
  for (HWND hwnd : places) {
    SCOPED_TRACE(className(hwnd).c_str());
    SetCursor(arrow);
    EXPECT_TRUE(SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), overClient));
    EXPECT_EQ(GetCursor(), wait);
  }
  window.setMousePointer(tk::kPointerDefault);
  for (HWND hwnd : places) {
    SCOPED_TRACE(className(hwnd).c_str());
    SetCursor(wait);
    SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), overClient);
    EXPECT_EQ(GetCursor(), arrow);
  }
}

}  // namespace
}  // namespace tv

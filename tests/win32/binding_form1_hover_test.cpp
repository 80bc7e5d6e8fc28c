// Pointer moves on the real windows reach Form1's handlers: labels through
// their container's hit test, frames, panels and the window's own surface.
#include "tests/app/form1_looks.h"
#include "tests/win32/form1_on_win32.h"
#include "tests/win32/snapshot.h"

namespace tv {
namespace {

struct Form1HoverOnWin32 : Form1OnWin32 {
  Form1HoverOnWin32() {
    form.load();
    binding.show();
  }
  HWND container(const char* name) { return std::string(name) == "Form1" ? binding.hwnd() : hwnd(name); }
  void move(const char* where, int x, int y) { SendMessageW(container(where), WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
};

constexpr const char* kAtRest = "tabs ... L48 - L1 - L8 blue";

TEST_F(Form1HoverOnWin32, MovesOnEachKindOfSurfaceReachTheWindowsHandlers) {
  const struct {
    const char* container;  // the window the move arrives at
    int x, y;               // its client pixels
    const char* what;
    const char* looks;
  } steps[] = {
      {"Frame2", 60, 20, "Label18", "tabs .C. L48 - L1 - L8 blue"},
      {"Frame2", 15, 18, "a tab image", "tabs .C. L48 - L1 - L8 blue"},
      {"Frame2", 93, 37, "the frame", kAtRest},
      {"Frame3", 60, 20, "Label7", "tabs H.. L48 - L1 - L8 blue"},
      {"Form1", 530, 70, "Label48", "tabs H.. L48 _ L1 - L8 blue"},
      {"Picture13", 60, 144, "Label1", "tabs H.. L48 _ L1 _ L8 blue"},
      {"Picture13", 200, 146, "the Home page", "tabs H.. L48 _ L1 - L8 blue"},
      {"Form1", 433, 66, "the window's surface", "tabs ... L48 - L1 - L8 navy"},
  };
  ASSERT_EQ(hoverLooks(window), kAtRest);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    move(step.container, step.x, step.y);
    EXPECT_EQ(hoverLooks(window), step.looks);
  }
  // Getvale on the About page, navy since the window's surface.
  SendMessageW(hwnd("Frame1"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 20));
  SendMessageW(hwnd("Frame1"), WM_LBUTTONUP, 0, MAKELPARAM(60, 20));
  ASSERT_TRUE(form.Picture8->visible());
  move("Picture8", 420, 88);
  EXPECT_EQ(hoverLooks(window), "tabs ... L48 - L1 - L8 blue") << "Getvale blue again";
}

// The colour values are blue-green-red; on screen the lit tab is RGB 139, 214, 240.
TEST_F(Form1HoverOnWin32, ALitTabLabelIsDrawnInItsLightBlue) {
  const tk::Color lit = RGB(139, 214, 240);
  const RECT label{32, 12, 89, 29};  // Label18 in Frame2's pixels
  HWND frame = hwnd("Frame2");
  move("Frame2", 60, 20);
  {
    Snapshot shot(frame);
    EXPECT_GT(shot.count(label, lit), 10);
    EXPECT_EQ(shot.count(label, tk::kWhite), 0);
  }
  move("Form1", 433, 66);
  {
    Snapshot shot(frame);
    EXPECT_EQ(shot.count(label, lit), 0);
    EXPECT_GT(shot.count(label, tk::kWhite), 10);
  }
}

TEST_F(Form1HoverOnWin32, TheLinksCallTheShellWithTheWindowsHandle) {
  SendMessageW(hwnd("Command3"), BM_CLICK, 0, 0);
  SendMessageW(binding.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(530, 70));  // Label48
  SendMessageW(binding.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(530, 70));
  const ShellExecuteCall call{reinterpret_cast<Handle>(binding.hwnd()), "Open", TOLVANE_DOWNLOAD_URL, "", "", 1};
  EXPECT_EQ(shell.calls, (std::vector<ShellExecuteCall>{call, call}));
  EXPECT_TRUE(user32.calls.empty()) << "a press on a label drags nothing";
}

}  // namespace
}  // namespace tv

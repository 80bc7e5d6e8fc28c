// The program's own window on the real binding, with the stand-in registry and
// recorded user32 and shell calls.
#include <gtest/gtest.h>

#include "tests/win32/form1_on_win32.h"

namespace tv {
namespace {

// Checks Form1 from outside, as real windows: ids, names and styles, which presses start a drag,
// and whether start-up and the quick clean show in the controls. The tests act through
// SendMessageW on the window's own thread, so the handlers have finished when it returns and the
// results can be read at once. Expected values come from the toolkit's model, from recorded user32
// calls or from fixed numbers.
TEST_F(Form1OnWin32, EveryWindowedControlIsAChildWindowWithItsIdAndName) {
  RECT client;
  GetClientRect(binding.hwnd(), &client);
  EXPECT_EQ(client.right, 642);
  EXPECT_EQ(client.bottom, 462);
  EXPECT_NE(GetPropW(binding.hwnd(), L"tolvane:Form1"), nullptr);

  const auto& controls = window.controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const tk::Control& c = *controls[i];
    SCOPED_TRACE(c.fullName());
    HWND h = reinterpret_cast<HWND>(binding.handleOf(c));
    if (tk::isWindowless(c.kind())) {
      // Windowless controls have no handle but still take up an index, so ids can skip: if control
      // 1 is windowless, its neighbours have ids 100 and 102.
      EXPECT_EQ(h, nullptr);
      continue;
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetDlgCtrlID(h), 100 + static_cast<int>(i));
    const std::string name = "tolvane:" + c.fullName();
    EXPECT_NE(GetPropA(h, name.c_str()), nullptr);
    // IsChild accepts descendants at any depth, so controls inside frames and pictures pass too.
    EXPECT_EQ(IsChild(binding.hwnd(), h), TRUE);
  }
  // "Close" lies beyond the client area: only the keyboard reaches it.
  RECT close;
  GetWindowRect(hwnd("Command4"), &close);
  // Converts both corners of the rectangle from screen to client pixels, to compare with the
  // client width.
  MapWindowPoints(HWND_DESKTOP, binding.hwnd(), reinterpret_cast<POINT*>(&close), 2);
  EXPECT_GE(close.left, client.right);
  EXPECT_NE(GetWindowLongW(hwnd("List1"), GWL_STYLE) & LBS_SORT, 0);
  EXPECT_EQ(GetWindowLongW(hwnd("List2"), GWL_STYLE) & LBS_SORT, 0);
}

// Only a left press on the window's own background starts a drag.
TEST_F(Form1OnWin32, LeftPressOnTheBackgroundDragsTheWindow) {
  const POINT background{10, 200};
  const POINT updateLink{520, 68};  // Label48, a label on the window's surface
  const struct {
    const char* what;
    UINT message;
    WPARAM keys;
    POINT at;
    bool drags;
  } cases[] = {
      {"left on background", WM_LBUTTONDOWN, MK_LBUTTON, background, true},
      {"left with Shift", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, background, true},
      {"right on background", WM_RBUTTONDOWN, MK_RBUTTON, background, false},
      {"left on a label", WM_LBUTTONDOWN, MK_LBUTTON, updateLink, false},
  };
  const Handle self = binding.handleOf(window);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what earlier cases recorded, so each case is judged by its own calls.
    user32.calls.clear();
    SendMessageW(binding.hwnd(), c.message, c.keys, MAKELPARAM(c.at.x, c.at.y));
    // Every press gets its matching release, so that no button seems held when the next case
    // starts.
    SendMessageW(binding.hwnd(), c.message == WM_LBUTTONDOWN ? WM_LBUTTONUP : WM_RBUTTONUP, 0,
                 MAKELPARAM(c.at.x, c.at.y));
    // The whole list is compared: ReleaseCapture must come first, then one message to this
    // window's own handle, and nothing else.
    if (c.drags)
      EXPECT_EQ(user32.calls, (std::vector<User32Call>{{"ReleaseCapture"}, {"SendMessageA", self, 0xA1, 2, 0}}));
    else
      EXPECT_TRUE(user32.calls.empty());
  }
}

TEST_F(Form1OnWin32, StartUpTicksShowAndTheQuickCleanFillsTheStatusList) {
  form.load();
  binding.show();
  for (const char* box : {"Check1", "chHis", "chVB", "Che2212ck3"})
    EXPECT_EQ(SendMessageW(hwnd(box), BM_GETCHECK, 0, 0), BST_CHECKED) << box;

  SendMessageW(hwnd("Command2"), BM_CLICK, 0, 0);
  const tk::ListBox& list1 = *form.List1;
  ASSERT_EQ(list1.listCount(), 17);
  // The real list sorts its lines itself, so this also shows that its order agrees with the
  // model's. The selection is then on the last of the 17 lines, index 16.
  EXPECT_EQ(listLines(hwnd("List1")), list1.items());
  EXPECT_EQ(SendMessageW(hwnd("List1"), LB_GETCURSEL, 0, 0), 16);
  // The style bit is read because IsWindowVisible would also depend on every parent being visible.
  for (const char* shown : {"Pig", "Pict2", "Pictd1"})
    EXPECT_NE(GetWindowLongW(hwnd(shown), GWL_STYLE) & WS_VISIBLE, 0) << shown;
  for (const char* hidden : {"Pir", "Piy", "Pict", "Pict3", "Pictd2"})
    EXPECT_EQ(GetWindowLongW(hwnd(hidden), GWL_STYLE) & WS_VISIBLE, 0) << hidden;
}

}  // namespace
}  // namespace tv

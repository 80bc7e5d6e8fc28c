// List lines reach the LISTBOX in one step after the event that changed them,
// in the model's order, with the model's selection.
#include "tests/win32/binding_fixture.h"

namespace tv {
namespace {

using Lines = std::vector<std::wstring>;

TEST_F(BindingTest, LinesAddedByAHandlerArriveWhenItReturns) {
  HWND list = named("lstStatus");
  LRESULT countDuringHandler = -1;
  cmdGo.onClick = [&] {
    lstStatus.clear();
    for (const wchar_t* line : {L"->Deleting History", L"-->C:\\x", L"->Completed<-", L"b", L"A"}) {
      lstStatus.addItem(line);
      lstStatus.setListIndex(lstStatus.listCount() - 1);
    }
    countDuringHandler = SendMessageW(list, LB_GETCOUNT, 0, 0);
  };
  SendMessageW(named("cmdGo"), BM_CLICK, 0, 0);
  EXPECT_EQ(countDuringHandler, 0);
  EXPECT_EQ(listLines(list), lstStatus.items());
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), lstStatus.listIndex());

  // A second press starts afresh.
  SendMessageW(named("cmdGo"), BM_CLICK, 0, 0);
  EXPECT_EQ(listLines(list), lstStatus.items());
  EXPECT_EQ(listLines(list).size(), 5u);
}

// The window keeps the model's order even where a sorted LISTBOX would put a
// line elsewhere: lines are appended, never sorted again by the window.
TEST_F(BindingTest, WindowShowsTheModelOrderEvenForLinesPutAtAPlace) {
  cmdGo.onClick = [&] {
    lstStatus.addItem(L"alpha");
    lstStatus.addItem(L"beta");
    lstStatus.insertItem(0, L"zulu");  // a list box takes an index whatever its style
    lstStatus.removeItem(1);
    lstStatus.setListIndex(1);
  };
  SendMessageW(named("cmdGo"), BM_CLICK, 0, 0);
  EXPECT_EQ(listLines(named("lstStatus")), (Lines{L"zulu", L"beta"}));
  EXPECT_EQ(SendMessageW(named("lstStatus"), LB_GETCURSEL, 0, 0), 1);
}

// The pump of a long run shows what was added before it.
TEST_F(BindingTest, PumpEventsShowsTheLinesAddedSoFar) {
  LRESULT countAfterPump = -1;
  cmdGo.onClick = [&] {
    lstStatus.addItem(L"first");
    window.doEvents();
    countAfterPump = SendMessageW(named("lstStatus"), LB_GETCOUNT, 0, 0);
    lstStatus.addItem(L"second");
  };
  SendMessageW(named("cmdGo"), BM_CLICK, 0, 0);
  EXPECT_EQ(countAfterPump, 1);
  EXPECT_EQ(listLines(named("lstStatus")), (Lines{L"first", L"second"}));
}

TEST_F(BindingTest, AHiddenListIsFilledAndStaysHidden) {
  cmdGo.onClick = [&] {
    for (int i = 0; i < 3; ++i) lstHidden.addItem(L"entry " + std::to_wstring(i));
  };
  SendMessageW(named("cmdGo"), BM_CLICK, 0, 0);
  HWND list = named("lstHidden");
  EXPECT_EQ(listLines(list), (Lines{L"entry 0", L"entry 1", L"entry 2"}));
  EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & WS_VISIBLE, 0);
  EXPECT_NE(GetWindowLongW(named("lstStatus"), GWL_STYLE) & WS_VISIBLE, 0);
}

// More lines than a 16-bit count holds, all in order.
TEST_F(BindingTest, ALongListArrivesWhole) {
  constexpr int kLines = 40000;
  cmdGo.onClick = [&] {
    for (int i = 0; i < kLines; ++i) {
      wchar_t line[16];
      swprintf(line, 16, L"%06d", i);
      lstStatus.addItem(line);
      lstStatus.setListIndex(lstStatus.listCount() - 1);
    }
  };
  SendMessageW(named("cmdGo"), BM_CLICK, 0, 0);
  HWND list = named("lstStatus");
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), kLines);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), kLines - 1);
  EXPECT_NE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL, 0);  // the scroll bar shows
  for (int i : {0, 32767, 32768, kLines - 1}) {
    wchar_t line[16] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
    EXPECT_EQ(std::wstring(line), lstStatus.item(i)) << i;
  }
}

// A line the user selects becomes the model's selection.
TEST_F(BindingTest, UserSelectionReachesTheModel) {
  for (const wchar_t* line : {L"a", L"b", L"c"}) lstStatus.addItem(line);
  window.doEvents();
  HWND list = named("lstStatus");
  const LRESULT itemHeight = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  ASSERT_GT(itemHeight, 0);
  const LPARAM third = MAKELPARAM(5, static_cast<int>(itemHeight * 2 + itemHeight / 2));
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, third);
  SendMessageW(list, WM_LBUTTONUP, 0, third);
  EXPECT_EQ(lstStatus.listIndex(), 2);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
}

}  // namespace
}  // namespace tv

// A long run on the window's thread that calls keepAlive(): the window shows
// the lines so far and answers other threads and programs, but no click, key,
// close or system command made during the run is handled before it ends.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <tuple>

#include "tests/win32/binding_fixture.h"

namespace tv {
namespace {

using Lines = std::vector<std::wstring>;

// A line that sorts anywhere in the list: the lines do not arrive in order.
std::wstring scattered(int n) {
  return L"-->C:\\folder " + std::to_wstring((n * 7919) % 1000) + L"\\file " + std::to_wstring(n);
}

class KeepAliveTest : public BindingTest {
 protected:
  // The run: lines added, each followed by keepAlive(), until the other
  // thread is done with the window (at most ten seconds).
  void longRun(const std::atomic<bool>& otherDone) {
    ++runsStarted;
    if (inRun) ++reentered;
    inRun = true;
    lstStatus.clear();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int n = 0; !otherDone && std::chrono::steady_clock::now() < limit; ++n) {
      lstStatus.addItem(scattered(n));
      lstStatus.setListIndex(lstStatus.listCount() - 1);
      window.keepAlive();
      if (n % 16 == 0) Sleep(1);
    }
    lstStatus.addItem(L"->Completed<-");
    inRun = false;
    ++runsEnded;
  }

  int runsStarted = 0, runsEnded = 0, reentered = 0;
  bool inRun = false;
};

TEST_F(KeepAliveTest, OtherThreadsAreAnsweredAndSeeTheListGrowWhileTheRunGoesOn) {
  HWND list = named("lstStatus");
  std::atomic<bool> done{false}, nullAnswered{false};
  std::atomic<LRESULT> linesSeen{-1}, linesSeenLater{-1};
  cmdGo.onClick = [&] { longRun(done); };
  std::thread other([&] {
    Sleep(300);
    DWORD_PTR result = 0;
    nullAnswered = SendMessageTimeoutW(top(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
    linesSeen = SendMessageW(list, LB_GETCOUNT, 0, 0);
    Sleep(400);
    linesSeenLater = SendMessageW(list, LB_GETCOUNT, 0, 0);
    done = true;
  });
  SendMessageW(named("cmdGo"), BM_CLICK, 0, 0);
  other.join();

  EXPECT_TRUE(nullAnswered);
  EXPECT_GT(linesSeen.load(), 0);
  EXPECT_GT(linesSeenLater.load(), linesSeen.load());
  // The lines came in out of order and went in one by one: the window still has the model's.
  EXPECT_EQ(listLines(list), lstStatus.items());
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), lstStatus.listIndex());
}

TEST_F(KeepAliveTest, ClicksAndACloseSentDuringTheRunAreHandledAfterItOnce) {
  std::atomic<bool> done{false};
  cmdGo.onClick = [&] { longRun(done); };
  int closes = 0;
  window.onUnload = [&] { ++closes; };
  std::thread other([&] {
    Sleep(300);
    SendMessageW(named("cmdGo"), BM_CLICK, 0, 0);  // the button pressed again
    click(hwndOf(picPanel), 200, 125);             // a picture clicked where none of its controls is
    SendMessageTimeoutW(top(), WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);  // the title bar's close
    done = true;
  });
  SendMessageW(named("cmdGo"), BM_CLICK, 0, 0);
  const std::vector<std::string> logDuringRun = log;
  other.join();
  EXPECT_EQ(runsStarted, 1) << "nothing ran during the run";
  EXPECT_EQ(logDuringRun, std::vector<std::string>{});
  EXPECT_EQ(closes, 0);

  done = true;        // the second run ends at once
  window.doEvents();  // what waited runs now, in the order it came
  EXPECT_EQ(runsStarted, 2);
  EXPECT_EQ(runsEnded, 2);
  EXPECT_EQ(reentered, 0);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& e) { return e.starts_with("click "); }));
  EXPECT_EQ(closes, 1);
}

// A second press that waits while the first takes the waiting events (as the
// quick-clean button's handler does before it starts) runs there, with a run
// of its own; once it returns, what waits behind it (a move over a picture)
// is handled as any event, and the first press's run follows.
TEST_F(KeepAliveTest, ASecondPressTakenByTheFirstMakesARunOfItsOwnAndWhatWaitsAfterItRuns) {
  const std::atomic<bool> done{true};
  int presses = 0;
  cmdGo.onClick = [&] {
    if (++presses == 1) window.doEvents();
    longRun(done);
    window.keepAlive();  // a run, however short
  };
  HWND button = named("cmdGo");
  PostMessageW(top(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
  PostMessageW(hwndOf(picPanel), WM_MOUSEMOVE, 0, MAKELPARAM(200, 125));
  SendMessageW(button, BM_CLICK, 0, 0);
  EXPECT_EQ(runsStarted, 2);
  EXPECT_EQ(runsEnded, 2);
  EXPECT_EQ(reentered, 0);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& e) { return e.starts_with("move "); }))
      << "the move waiting behind the second press was handled before the first press's run";
}

// For these DefWindowProcW enters a modal loop that lasts until the user ends
// it: the system menu by key, a move or a resize by keyboard, a press on the
// title bar, on its close box or on a list's scroll bar (each tracks the mouse
// until it is released), a right press on the title bar, the system menu at a
// point. Sent during the run, each is answered at once and waits, posted
// again, for the run's end: the run goes on, and the thread is in no menu or move.
TEST_F(KeepAliveTest, SystemCommandsAndFramePressesSentDuringTheRunWaitForItsEnd) {
  binding.show();
  window.doEvents();
  HWND list = named("lstStatus");
  TITLEBARINFO title{};
  title.cbSize = sizeof title;
  ASSERT_TRUE(GetTitleBarInfo(top(), &title));
  const LPARAM onCaption = MAKELPARAM((title.rcTitleBar.left + title.rcTitleBar.right) / 2,
                                      (title.rcTitleBar.top + title.rcTitleBar.bottom) / 2);
  RECT listFrame{};
  GetWindowRect(list, &listFrame);
  const LPARAM onScrollBar = MAKELPARAM(listFrame.right - 4, (listFrame.top + listFrame.bottom) / 2);
  using Sent = std::tuple<HWND, UINT, WPARAM, LPARAM>;
  const std::vector<Sent> sent = {
      {top(), WM_SYSCOMMAND, SC_KEYMENU, 0},
      {top(), WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE},
      {top(), WM_SYSCOMMAND, SC_MOVE, 0},
      {top(), WM_SYSCOMMAND, SC_SIZE, 0},
      {top(), WM_NCLBUTTONDOWN, HTCAPTION, onCaption},
      {top(), WM_NCLBUTTONDOWN, HTCLOSE, onCaption},
      {top(), WM_NCRBUTTONDOWN, HTCAPTION, onCaption},
      {top(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(top()), onCaption},
      {list, WM_NCLBUTTONDOWN, HTVSCROLL, onScrollBar},
      {top(), WM_SYSCOMMAND, SC_CLOSE, 0},
  };
  int closes = 0;
  window.onUnload = [&] { ++closes; };
  const DWORD runThread = GetCurrentThreadId();
  std::atomic<bool> done{false};
  std::vector<bool> answered, modal;
  cmdGo.onClick = [&] { longRun(done); };
  std::thread other([&] {
    Sleep(300);
    for (const auto& [hwnd, message, wParam, lParam] : sent) {
      DWORD_PTR result = 0;
      // A deadline for a test gone wrong: the answer comes at the next look.
      answered.push_back(SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_NORMAL, 10000, &result) != 0);
      GUITHREADINFO info{};
      info.cbSize = sizeof info;
      GetGUIThreadInfo(runThread, &info);
      modal.push_back((info.flags & (GUI_INMENUMODE | GUI_INMOVESIZE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)) != 0);
      if (!answered.back() || modal.back()) {
        // Ends a loop that should not have started, so the run can end.
        SendMessageTimeoutW(hwnd, WM_CANCELMODE, 0, 0, SMTO_NORMAL, 5000, &result);
        PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageW(hwnd, WM_LBUTTONUP, 0, 0);
        PostMessageW(hwnd, WM_RBUTTONUP, 0, 0);
      }
    }
    done = true;
  });
  SendMessageW(named("cmdGo"), BM_CLICK, 0, 0);
  other.join();
  for (std::size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i));
    EXPECT_TRUE(answered[i]) << "the sender waited on a modal loop";
    EXPECT_FALSE(modal[i]) << "the run's thread entered a modal loop";
  }
  EXPECT_EQ(runsEnded, 1);
  EXPECT_EQ(closes, 0);

  // What was sent waits in the queue, in its order, for the program's own loop.
  std::vector<Sent> waiting;
  MSG message;
  std::optional<MSG> close;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_PAINT) DispatchMessageW(&message);  // or it stays in the queue
    const Sent one{message.hwnd, message.message, message.wParam, message.lParam};
    if (std::find(sent.begin(), sent.end(), one) == sent.end()) continue;
    waiting.push_back(one);
    if (message.message == WM_SYSCOMMAND && message.wParam == SC_CLOSE) close = message;
  }
  EXPECT_EQ(waiting, sent);
  ASSERT_TRUE(close.has_value());
  DispatchMessageW(&*close);  // the close box's command, handled now the run is over
  EXPECT_EQ(closes, 1);
}

// A message another thread or program sends is answered inside the look at
// the queue, and under Wine that look then ends: the lines shown must still be
// drawn, or a screen reader asking all the time would freeze the list.
TEST_F(KeepAliveTest, TheListIsDrawnEvenWhenAnotherThreadsMessageWasWaiting) {
  binding.show();
  window.doEvents();
  HWND list = named("lstStatus");
  RECT rect{};
  ASSERT_FALSE(GetUpdateRect(list, &rect, FALSE)) << "drawn once shown";
  BOOL waitsToBeDrawn = TRUE;
  std::atomic<bool> answered{false};
  std::thread other;
  cmdGo.onClick = [&] {
    lstStatus.addItem(L"first");
    Sleep(250);
    other = std::thread([&] { answered = SendMessageW(top(), WM_NULL, 0, 0) == 0; });
    // Until the other thread's message waits for this thread.
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) Sleep(1);
    window.keepAlive();
    waitsToBeDrawn = GetUpdateRect(list, &rect, FALSE);
  };
  SendMessageW(named("cmdGo"), BM_CLICK, 0, 0);
  other.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(listLines(list), Lines{L"first"});
  EXPECT_FALSE(waitsToBeDrawn);
}

// Repeated calls within a fifth of a second do nothing: a run of many short
// lines pays for the look at the queue a few times a second, not per line.
TEST_F(KeepAliveTest, LinesAddedBetweenTwoLooksWaitForTheNext) {
  HWND list = named("lstStatus");
  LRESULT shownRightAfter = -1, shownLater = -1;
  cmdGo.onClick = [&] {
    lstStatus.addItem(L"first");
    Sleep(250);
    window.keepAlive();  // more than a fifth of a second since the last: the window catches up
    lstStatus.addItem(L"second");
    window.keepAlive();  // at once again: nothing new is shown
    shownRightAfter = SendMessageW(list, LB_GETCOUNT, 0, 0);
    Sleep(250);
    window.keepAlive();
    shownLater = SendMessageW(list, LB_GETCOUNT, 0, 0);
  };
  SendMessageW(named("cmdGo"), BM_CLICK, 0, 0);
  EXPECT_EQ(shownRightAfter, 1);
  EXPECT_EQ(shownLater, 2);
  EXPECT_EQ(listLines(list), (Lines{L"first", L"second"}));
}

}  // namespace
}  // namespace tv

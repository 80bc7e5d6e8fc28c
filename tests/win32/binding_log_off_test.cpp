// Logging off or shutting Windows down closes the window as its close box
// does: the unload handling runs once, when the end is certain. During a run
// the log-off is refused, and an end that comes all the same waits for the run.
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "tests/win32/binding_fixture.h"

namespace tv {
namespace {

struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

constexpr Message kQuery{WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF};
constexpr Message kEnds{WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF};
constexpr Message kCancelled{WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF};
constexpr Message kShutdown{WM_ENDSESSION, TRUE, 0};

// The reason a window gives for holding up a log-off, as Windows
// shows it; nullopt where the system cannot tell (Wine 8 has no
// ShutdownBlockReasonQuery), L"" when the window gives none.
std::optional<std::wstring> blockReason(HWND hwnd) {
  using Query = BOOL(WINAPI*)(HWND, LPWSTR, DWORD*);
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "ShutdownBlockReasonQuery")));
  if (query == nullptr) return std::nullopt;
  wchar_t reason[256] = L"poison";
  DWORD size = 256;
  if (!query(hwnd, reason, &size)) return L"";
  return std::wstring(reason);
}

TEST(LogOff, TheWindowUnloadsOnceWhenTheUserLogsOff) {
  const struct {
    const char* what;
    std::vector<Message> messages;
    bool nestedEnd;  // the log-off message arrives again while the unload handling runs
    int unloads;
  } cases[] = {
      {"asked only", {kQuery}, false, 0},
      {"asked, then the end cancelled", {kQuery, kCancelled}, false, 0},
      {"log off", {kQuery, kEnds}, false, 1},
      {"shut down", {kQuery, kShutdown}, false, 1},
      {"the end arrives again during the shutdown", {kQuery, kEnds}, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BoundWindow bound;
    Win32Binding binding(bound.window, GetModuleHandleW(nullptr));
    HWND hwnd = binding.hwnd();
    int unloads = 0;
    bound.window.onUnload = [&] {
      ++unloads;
      if (c.nestedEnd) SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
      binding.unload();  // what the program's own unload of its open windows does
    };
    for (const Message& m : c.messages) {
      const LRESULT result = SendMessageW(hwnd, m.message, m.wParam, m.lParam);
      if (m.message == WM_QUERYENDSESSION) {
        EXPECT_EQ(result, TRUE) << "the end is never refused";
      }
    }
    EXPECT_EQ(unloads, c.unloads);
    EXPECT_EQ(IsWindow(hwnd) != FALSE, c.unloads == 0);
  }
}

// A run on the window's thread, started by a click, keeps the window alive
// until another thread has sent its messages; then the click returns.
TEST(LogOff, DuringARunTheEndIsRefusedAndAnEndThatComesAllTheSameClosesRightAfterIt) {
  const struct {
    const char* what;
    std::vector<Message> messages;
    int unloads;
  } cases[] = {
      {"asked only", {kQuery}, 0},
      {"asked, then the end cancelled", {kQuery, kCancelled}, 0},
      {"log off all the same", {kQuery, kEnds}, 1},
      {"shut down without asking", {kShutdown}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BoundWindow bound;
    Win32Binding binding(bound.window, GetModuleHandleW(nullptr));
    HWND hwnd = binding.hwnd();
    int unloads = 0;
    bool runOver = false, unloadedDuringRun = false, windowThroughoutRun = true;
    std::optional<std::wstring> reasonDuringRun;
    bound.window.onUnload = [&] {
      ++unloads;
      if (!runOver) unloadedDuringRun = true;
      binding.unload();
    };
    std::atomic<bool> running{false}, sent{false};
    bound.cmdGo.onClick = [&] {
      // A deadline for a test gone wrong, not a measure.
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      for (int n = 0; !sent && std::chrono::steady_clock::now() < limit; ++n) {
        bound.lstStatus.addItem(L"line " + std::to_wstring(n));
        bound.window.keepAlive();
        running = true;
        if (IsWindow(hwnd) == FALSE) windowThroughoutRun = false;
        Sleep(1);
      }
      reasonDuringRun = blockReason(hwnd);
      runOver = true;
    };
    std::vector<LRESULT> answers;
    std::thread other([&] {
      while (!running) Sleep(1);
      for (const Message& m : c.messages) {
        DWORD_PTR result = 0;
        answers.push_back(SendMessageTimeoutW(hwnd, m.message, m.wParam, m.lParam, SMTO_NORMAL, 60000, &result)
                              ? static_cast<LRESULT>(result)
                              : -1);
      }
      sent = true;
    });
    SendMessageW(reinterpret_cast<HWND>(binding.handleOf(bound.cmdGo)), BM_CLICK, 0, 0);
    other.join();

    ASSERT_EQ(answers.size(), c.messages.size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
      if (c.messages[i].message == WM_QUERYENDSESSION) {
        EXPECT_EQ(answers[i], FALSE) << "the log-off was not refused during the run";
      } else {
        EXPECT_EQ(answers[i], 0) << "the end was not answered during the run";
      }
    }
    EXPECT_TRUE(windowThroughoutRun);
    EXPECT_FALSE(unloadedDuringRun);
    if (reasonDuringRun && c.messages.front().message == WM_QUERYENDSESSION) {
      EXPECT_EQ(*reasonDuringRun, L"Tolvane is erasing traces; wait until it has finished.");
    }
    // The click returned: the run is over, and so is a log-off that came during it.
    EXPECT_EQ(unloads, c.unloads);
    EXPECT_EQ(IsWindow(hwnd) != FALSE, c.unloads == 0);
    if (c.unloads == 0) {
      // The window is no longer in the way of a log-off.
      if (reasonDuringRun) {
        EXPECT_EQ(blockReason(hwnd), std::wstring());
      }
      EXPECT_EQ(SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
      SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
      EXPECT_EQ(unloads, 1);
      EXPECT_FALSE(IsWindow(hwnd));
    }
  }
}

}  // namespace
}  // namespace tv

// One clean run of a large seeded profile, started with the real mouse on
// Scourby, holds the window's thread for seconds. Meanwhile the window stays
// alive: its status list is drawn again as lines come, another program gets
// its answers, and a click made meanwhile - on Scourby again and on the Clean
// tab - waits and is handled once the run is over, never inside it. A log-off
// is refused meanwhile, and one that goes ahead all the same, like a system
// command, waits for the run's end.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/clean/all_status_lines.h"
#include "tests/e2e/pointer.h"
#include "tests/e2e/running_program.h"
#include "tests/e2e/screen_pixels.h"
#include "tests/e2e/seeded_profile.h"

namespace e2e {
namespace {

using tv::testing_lines::kAllLinesSorted;

const std::wstring kCompleted = L"->Completed<-";
constexpr POINT kCleanTabCaption{196, 68};  // in the window's client area, as in pages_e2e_test.cpp
// How long a wait for the program may last before the test gives up: not a
// measure of speed, only an end for a program that never gets there.
constexpr DWORD kGenerousWait = 300000;

// The status list of the running window, asked as another program asks it.
// During a run the answer comes when the program next looks at its queue.
class StatusList {
 public:
  explicit StatusList(HWND list) : list_(list) {}

  // Where the line is in the sorted list, or LB_ERR.
  LRESULT indexOf(const std::wstring& line) const {
    return ask(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(line.c_str()));
  }
  bool has(const std::wstring& line) const { return indexOf(line) != LB_ERR; }
  LRESULT count() const { return ask(LB_GETCOUNT, 0, 0); }
  bool hasLineStartingWith(const std::wstring& start) const {
    return ask(LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(start.c_str())) != LB_ERR;
  }
  // What the screen shows of the list, its frame and scroll bar included.
  ScreenPixels onScreen() const {
    RECT area{};
    GetWindowRect(list_, &area);
    return ScreenPixels(area);
  }

 private:
  LRESULT ask(UINT message, WPARAM wParam, LPARAM lParam) const {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(list_, message, wParam, lParam, SMTO_NORMAL, kGenerousWait, &result))
      throw std::runtime_error("the status list did not answer");
    return static_cast<LRESULT>(result);
  }

  HWND list_;
};

POINT middleOf(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A click of the real mouse, left to the program: during a run it waits in
// the program's queue, so nothing here waits for it to be taken.
void clickAt(POINT where) {
  pointerTo(where);
  leftDown();
  leftUp();
}

// The status lines of the seeded traces, sorted for a search.
std::vector<std::wstring> traceLines(const std::vector<seed::ManifestEntry>& manifest) {
  std::vector<std::wstring> lines;
  for (const seed::ManifestEntry& e : manifest)
    if (e.role == L"trace" && !e.line.empty()) lines.push_back(e.line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Where the closing line sorts in the first run's list: after every other line
// of that run that sorts before it.
LRESULT completedIndexInFirstRun(const std::vector<std::wstring>& traces) {
  std::vector<std::wstring> lines = kAllLinesSorted;
  lines.insert(lines.end(), traces.begin(), traces.end());
  sortAsTheList(lines);
  return std::find(lines.begin(), lines.end(), kCompleted) - lines.begin();
}

TEST(AliveDuringCleanE2E, ListRedrawnOthersAnsweredAndClicksHandledOnlyAfterTheRun) {
  SeededProfile profile(L"10k");
  ASSERT_TRUE(profile.seeded()) << "the seeder failed";
  const std::vector<std::wstring> traces = traceLines(profile.manifest());
  // Held open, so the first run's lines are exactly the manifest's.
  profile.holdFiles();

  RunningProgram program;
  const StatusList list(program.control(L"List1"));
  ASSERT_FALSE(program.visible(L"Picture4")) << "the Home page is shown at the start";
  const POINT scourby = middleOf(program.control(L"Command2"));
  const POINT cleanTab = onScreen(program.window(), kCleanTabCaption.x, kCleanTabCaption.y);

  clickAt(scourby);
  ASSERT_TRUE(waitFor([&] { return list.hasLineStartingWith(L"->Deleting "); }, kGenerousWait))
      << "the click on Scourby did not start a run";

  // 1. Pictures of the list a second apart, until two differ; each pair is
  // followed by a look at the list, so both were taken before the run ended.
  // The list is sorted and kept scrolled to its end, so it may look the same
  // for a while; a window that is not drawn again looks the same throughout.
  ScreenPixels earlier = list.onScreen();
  for (;;) {
    Sleep(1000);
    const ScreenPixels later = list.onScreen();
    ASSERT_FALSE(list.has(kCompleted))
        << "the run ended while every picture of its status list, a second apart, looked the same";
    if (!(later == earlier)) break;
    earlier = later;
  }

  // 2. Another program is answered, as Windows asks a window whether it hangs.
  DWORD_PTR result = 0;
  EXPECT_NE(SendMessageTimeoutW(program.window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result), 0)
      << "the window did not answer WM_NULL during the run";
  ASSERT_FALSE(list.has(kCompleted)) << "the run ended before the answer could be said to come during it";

  // 3. Scourby clicked again and the Clean tab clicked, both while the run goes on.
  clickAt(scourby);
  clickAt(cleanTab);
  ASSERT_FALSE(list.has(kCompleted)) << "the run ended before both clicks were made";

  // Until the first run's closing line is there the page does not switch. The
  // page is read before the list is asked, so a switched page seen with no
  // closing line yet means the click was handled inside the run.
  LRESULT completedAt = LB_ERR;
  bool switchedDuringRun = false;
  const ULONGLONG deadline = GetTickCount64() + kGenerousWait;
  while (completedAt == LB_ERR && GetTickCount64() < deadline) {
    const bool cleanPageShown = program.visible(L"Picture4");
    completedAt = list.indexOf(kCompleted);
    if (completedAt == LB_ERR && cleanPageShown) switchedDuringRun = true;
  }
  EXPECT_FALSE(switchedDuringRun) << "the tab click was handled during the run";
  ASSERT_NE(completedAt, LB_ERR) << "the first run did not end";
  // The first closing line comes after every line of the first run: as many
  // lines sort before it as the whole first run has.
  EXPECT_EQ(completedAt, completedIndexInFirstRun(traces))
      << "the first closing line closed a list other than the first run's";

  // After the run the clicks are handled: the Clean page shows, and the second
  // press runs a second clean, which shows the done look when it ends.
  EXPECT_TRUE(waitFor([&] { return program.visible(L"Picture4"); }, kGenerousWait))
      << "the tab click made during the run was not handled after it";
  ASSERT_TRUE(waitFor([&] { return !program.visible(L"Piy"); }, kGenerousWait)) << "the second run did not end";

  // The list is the second run's alone, written after the first was complete:
  // each option's line and the closing line once, and no line of a seeded trace
  // (those were erased by the first run). A press that entered the running
  // clean would leave the first run's later lines after its own closing line.
  const std::vector<std::wstring> lines = program.listLines(L"List1");
  for (const std::wstring& status : kAllLinesSorted)
    EXPECT_EQ(std::count(lines.begin(), lines.end(), status), 1) << status;
  std::vector<std::wstring> firstRunLeft;
  for (const std::wstring& line : lines)
    if (std::binary_search(traces.begin(), traces.end(), line)) firstRunLeft.push_back(line);
  EXPECT_TRUE(firstRunLeft.empty()) << firstRunLeft.size() << " lines of the first run in the list, the first "
                                    << firstRunLeft.front();
  profile.releaseFiles();
}

// The reason a window gives for holding up a log-off; nullopt where the
// system cannot tell (Wine 8 has no ShutdownBlockReasonQuery).
std::optional<std::wstring> shutdownBlockReason(HWND window) {
  using Query = BOOL(WINAPI*)(HWND, LPWSTR, DWORD*);
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "ShutdownBlockReasonQuery")));
  if (query == nullptr) return std::nullopt;
  wchar_t reason[256] = L"poison";
  DWORD size = 256;
  if (!query(window, reason, &size)) return L"";
  return std::wstring(reason);
}

// The user logs off during the run and, told that Tolvane is erasing traces,
// logs off all the same; before that, the keyboard's system menu and move
// were asked for. The run goes on to its end with its window there, then the
// program closes as for a log-off: the start-up entry written, the process gone.
TEST(AliveDuringCleanE2E, ALogOffAndSystemCommandsDuringTheRunWaitForItsEnd) {
  SeededProfile profile(L"10k");
  ASSERT_TRUE(profile.seeded()) << "the seeder failed";
  setStartupEntry(L"marker");

  RunningProgram program;
  const std::wstring entry = L"\"" + program.imagePath() + L"\"";
  ASSERT_TRUE(program.checked(L"Che2212ck3")) << "the start-up box is ticked at the start";
  const StatusList list(program.control(L"List1"));
  PostMessageW(program.control(L"Command2"), BM_CLICK, 0, 0);
  ASSERT_TRUE(waitFor([&] { return list.hasLineStartingWith(L"->Deleting "); }, kGenerousWait))
      << "the press on Scourby did not start a run";

  // 1. The system menu by key, then a move by keyboard: each answered at once,
  // no menu or move under way, and the run goes on adding lines.
  for (const WPARAM command : {SC_KEYMENU, SC_MOVE}) {
    SCOPED_TRACE(command == SC_KEYMENU ? "SC_KEYMENU" : "SC_MOVE");
    const LRESULT linesBefore = list.count();
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(program.window(), WM_SYSCOMMAND, command, 0, SMTO_NORMAL, kGenerousWait, &result), 0)
        << "the command was not answered";
    EXPECT_EQ(program.windowThread().flags & (GUI_INMENUMODE | GUI_INMOVESIZE | GUI_SYSTEMMENUMODE), 0u)
        << "the command's modal loop runs inside the clean";
    EXPECT_TRUE(waitFor([&] { return list.count() > linesBefore; }, kGenerousWait)) << "the run stalled";
  }
  ASSERT_FALSE(list.has(kCompleted)) << "the run ended before the log-off could come during it";

  // 2. The log-off asked for: refused, with the reason the system shows.
  EXPECT_FALSE(program.askToLogOff()) << "the log-off was not refused during the run";
  if (const std::optional<std::wstring> reason = shutdownBlockReason(program.window())) {
    EXPECT_EQ(*reason, L"Tolvane is erasing traces; wait until it has finished.");
  }

  // 3. The log-off goes ahead all the same: the window is still there and the run goes on.
  program.logOff();
  EXPECT_TRUE(IsWindow(program.window())) << "the window closed inside the run";
  ASSERT_FALSE(list.has(kCompleted)) << "the run ended before the log-off could be said to come during it";

  // 4. Right after the run the program closes: every trace is gone, and the
  // start-up entry is written as the ticked box says.
  ASSERT_TRUE(program.waitForExit(kGenerousWait)) << "the program did not close after the run";
  std::vector<std::wstring> left;
  for (const seed::ManifestEntry& e : profile.manifest())
    if (e.role == L"trace" && present(e)) left.push_back(e.where);
  EXPECT_TRUE(left.empty()) << left.size() << " traces left, the first "
                            << std::string(left.front().begin(), left.front().end());
  std::wstring data;
  EXPECT_TRUE(startupEntry(&data));
  EXPECT_EQ(data, entry);
  removeStartupEntry();
}

}  // namespace
}  // namespace e2e

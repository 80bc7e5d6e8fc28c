// The whole program under a real window manager, driven from another process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/clean/all_status_lines.h"
#include "tests/e2e/running_program.h"

namespace e2e {
namespace {

using tv::testing_lines::kAllLinesSorted;

// The buffer starts zeroed, so a failed read gives an empty string. A caption of more than 255
// characters is cut to leave room for the terminator.
std::wstring caption(HWND hwnd) {
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  return text;
}

TEST(WindowE2E, OpensCentredWithItsCaptionSizeAndIdleHomePage) {
  RunningProgram program;
  EXPECT_EQ(caption(program.window()), L"Tolvane V8.0.9");
  RECT client{};
  GetClientRect(program.window(), &client);
  EXPECT_EQ(client.right - client.left, 642);
  EXPECT_EQ(client.bottom - client.top, 462);

  RECT frame{}, work{};
  GetWindowRect(program.window(), &frame);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The sums of opposite edges are twice the centre, which avoids halving. A difference of 2 is
  // thus one pixel off: a frame from 640 to 1282 on a work area from 0 to 1920 gives 1922 against
  // 1920 and still passes.
  EXPECT_LE(std::abs((frame.left + frame.right) - (work.left + work.right)), 2);
  EXPECT_LE(std::abs((frame.top + frame.bottom) - (work.top + work.bottom)), 2);
  const LONG style = GetWindowLongW(program.window(), GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);

  // Check4 and the web boxes are left out because their state comes from remembered values, tested
  // further down.
  for (const wchar_t* box : {L"Check1", L"Check2", L"Check3", L"chHis",      L"chIETemp", L"chTyped",   L"chCook",
                             L"chTemp", L"chRec",  L"chRun",  L"chSearched", L"chWM",     L"chPaint",   L"chWord",
                             L"chZip",  L"chRar",  L"chNero", L"chCover",    L"chVB",     L"Che2212ck3"})
    EXPECT_TRUE(program.checked(box)) << box;
  EXPECT_TRUE(program.enabled(L"Command2"));
  EXPECT_FALSE(program.visible(L"Picture4"));
  EXPECT_FALSE(program.visible(L"Picture8"));
  EXPECT_TRUE(program.visible(L"Pir"));
  EXPECT_TRUE(program.listLines(L"List1").empty());
  EXPECT_EQ(std::wstring(caption(program.control(L"Command2"))), L"Scourby");
}

TEST(WindowE2E, QuickCleanFillsTheStatusListSortedAndShowsTheDoneLook) {
  RunningProgram program;
  program.press(L"Command2");
  // The status lines, whatever this prefix held to erase.
  std::vector<std::wstring> lines = program.listLines(L"List1");
  // Taken before the "-->" lines are erased, because the selection index counts them too.
  const int count = static_cast<int>(lines.size());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // Lines such as "->Deleting History", with a single dash, stay.
  std::erase_if(lines, [](const std::wstring& line) { return line.rfind(L"-->", 0) == 0; });
  EXPECT_EQ(lines, kAllLinesSorted);
  EXPECT_EQ(program.listSelection(L"List1"), count - 1);
  for (const wchar_t* shown : {L"Pig", L"Pict2", L"Pictd1"}) EXPECT_TRUE(program.visible(shown)) << shown;
  for (const wchar_t* hidden : {L"Pir", L"Piy", L"Pict", L"Pict3", L"Pictd2", L"Picture4"})
    EXPECT_FALSE(program.visible(hidden)) << hidden;

  // A second run replaces the lines of the first.
  program.press(L"chHis");
  program.press(L"Command2");
  lines = program.listLines(L"List1");
  std::erase_if(lines, [](const std::wstring& line) { return line.rfind(L"-->", 0) == 0; });
  // Lines kept from the first run would raise this count.
  EXPECT_EQ(lines.size(), 16u);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), L"->Deleting History"), 0);
}

TEST(WindowE2E, UntickingAGroupDisablesTheButtonAndViewLinksOpenTheirPanel) {
  RunningProgram program;
  program.press(L"Check1");
  // One unticked group is enough to disable the button, though Check2 and Check3 are still ticked.
  EXPECT_FALSE(program.enabled(L"Command2"));
  EXPECT_TRUE(program.checked(L"Check2"));
  EXPECT_TRUE(program.checked(L"Check3"));
  EXPECT_FALSE(program.checked(L"chTemp"));
  EXPECT_TRUE(program.checked(L"chHis"));

  // "view" beside "Browser": Label21 at 1440, 1920 on the side panel.
  program.clickAt(L"Picture5", 1500, 2000);
  // Picture4 starts hidden, so the click must have opened it. Of the three pictures checked next,
  // just Picture2 may show.
  EXPECT_TRUE(program.visible(L"Picture4"));
  EXPECT_TRUE(program.visible(L"Picture2"));
  EXPECT_FALSE(program.visible(L"Picture1"));
  EXPECT_FALSE(program.visible(L"Picture3"));
  program.press(L"Check1");
  EXPECT_TRUE(program.enabled(L"Command2"));
}

TEST(WindowE2E, ClosingWithTheStartupBoxTickedWritesTheQuotedProgramPath) {
  // An outdated value is planted first, so finding the new path proves that closing overwrote it.
  setStartupEntry(L"\"C:\\somewhere\\old.exe\"");
  std::wstring expected;
  {
    RunningProgram program;
    expected = L"\"" + program.imagePath() + L"\"";
    // The program must have ended before the entry is read, since the entry is written on closing.
    ASSERT_TRUE(program.closeAndWait());
  }
  std::wstring data;
  ASSERT_TRUE(startupEntry(&data));
  EXPECT_EQ(data, expected);
  // Guards against an empty image path, which would make the expected text a bare pair of quotes
  // and the comparison above meaningless.
  EXPECT_NE(expected, L"\"\"");
}

TEST(WindowE2E, ClosingWithTheStartupBoxUntickedRemovesTheEntry) {
  // Closing must leave no entry both when there is one to remove and when there is none.
  for (bool present : {true, false}) {
    SCOPED_TRACE(present ? "entry present" : "no entry");
    if (present)
      setStartupEntry(L"\"C:\\somewhere\\old.exe\"");
    else
      removeStartupEntry();
    RunningProgram program;
    program.press(L"Che2212ck3");
    // Stops here if the press did not untick the box, as the rest would then test the wrong state.
    ASSERT_FALSE(program.checked(L"Che2212ck3"));
    ASSERT_TRUE(program.closeAndWait());
    std::wstring data;
    EXPECT_FALSE(startupEntry(&data));
  }
}

constexpr const wchar_t* kRememberedKey = L"Software\\Tolvane";
constexpr const wchar_t* kWebBoxes[] = {L"chWebHis", L"chWebCache", L"chWebCook", L"chWebForms", L"chWebSess"};
// Paired by index with kWebBoxes: chWebCache and webcache are both at 1. Reordering one array
// without the other breaks the comparisons below.
constexpr const wchar_t* kWebValues[] = {L"webhistory", L"webcache", L"webcookies", L"webforms", L"websessions"};

// The five remembered values as REG_DWORD numbers, -1 for one missing or of another form.
std::vector<int> rememberedTicks() {
  std::vector<int> ticks;
  for (const wchar_t* name : kWebValues) {
    // Set anew for each name, because RegGetValueW writes the size back. The type filter makes it
    // fail on a value that is not a REG_DWORD, which then counts as -1.
    DWORD value = 0, size = sizeof value;
    const LONG rc = RegGetValueW(HKEY_CURRENT_USER, kRememberedKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    ticks.push_back(rc == ERROR_SUCCESS ? static_cast<int>(value) : -1);
  }
  return ticks;
}

// Every other test starts as a fresh profile does: today's browsers unticked.
void forgetRememberedTicks() {
  // The result is ignored because a value that is already missing is the state wanted.
  for (const wchar_t* name : kWebValues) RegDeleteKeyValueW(HKEY_CURRENT_USER, kRememberedKey, name);
}

// Gives 1 or 0 in the order of kWebBoxes, so the result compares directly with rememberedTicks().
std::vector<int> webTicks(const RunningProgram& program) {
  std::vector<int> ticks;
  for (const wchar_t* box : kWebBoxes) ticks.push_back(program.checked(box) ? 1 : 0);
  return ticks;
}

// Today's browsers' ticks are written as the window closes, or as the user
// logs off, and ticked again at the next start.
TEST(WindowE2E, TheFourthGroupsTicksAreRememberedFromOneStartToTheNext) {
  forgetRememberedTicks();
  struct Forget {
    // The object is declared outside the inner blocks, so this runs after their programs have
    // closed and written their ticks.
    ~Forget() { forgetRememberedTicks(); }
  } forgetAtTheEnd;  // also when an assertion ends the test early
  {
    RunningProgram program;
    EXPECT_EQ(webTicks(program), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_FALSE(program.checked(L"Check4"));
    program.press(L"chWebCache");
    program.press(L"chWebSess");
    ASSERT_TRUE(program.closeAndWait());
  }
  // Positions 1 and 4 are chWebCache and chWebSess. The unticked boxes must be stored as 0, as a
  // missing value would read -1.
  EXPECT_EQ(rememberedTicks(), (std::vector<int>{0, 1, 0, 0, 1}));
  {
    RunningProgram program;
    EXPECT_EQ(webTicks(program), (std::vector<int>{0, 1, 0, 0, 1}));
    // Two ticks out of five leave the group's own box unticked; with all five, the last block
    // expects it ticked.
    EXPECT_FALSE(program.checked(L"Check4"));
    EXPECT_TRUE(program.checked(L"chHis"));
    // From a partly ticked group, one press must tick all five boxes, not invert each: {0, 1, 0,
    // 0, 1} becomes {1, 1, 1, 1, 1}.
    program.press(L"Check4");
    EXPECT_TRUE(program.askThenLogOff());
    ASSERT_TRUE(program.waitForExit());
  }
  EXPECT_EQ(rememberedTicks(), (std::vector<int>{1, 1, 1, 1, 1}));
  {
    RunningProgram program;
    EXPECT_EQ(webTicks(program), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(program.checked(L"Check4"));
  }
}

// Logging off with the window open writes or removes the entry as closing does.
TEST(WindowE2E, LogOffWritesOrRemovesTheEntryOnce) {
  for (bool ticked : {true, false}) {
    SCOPED_TRACE(ticked ? "box ticked" : "box unticked");
    // The marker differs from both outcomes, so a log-off that did nothing fails in either pass.
    setStartupEntry(L"marker");
    std::wstring expected;
    {
      RunningProgram program;
      expected = L"\"" + program.imagePath() + L"\"";
      // The box starts ticked, so a single press unticks it.
      if (!ticked) program.press(L"Che2212ck3");
      EXPECT_TRUE(program.askThenLogOff());
      ASSERT_TRUE(program.waitForExit());
    }
    std::wstring data;
    if (ticked) {
      ASSERT_TRUE(startupEntry(&data));
      EXPECT_EQ(data, expected);
    } else {
      // The message is built only on failure, after startupEntry has run, so it shows the entry
      // found, narrowed character by character.
      EXPECT_FALSE(startupEntry(&data)) << std::string(data.begin(), data.end());
    }
  }
}

TEST(WindowE2E, CloseButtonEndsTheProgramAndLeavesTheRunKeyAsItWas) {
  for (bool ticked : {true, false}) {
    SCOPED_TRACE(ticked ? "box ticked" : "box unticked");
    setStartupEntry(L"marker");
    RunningProgram program;
    if (!ticked) program.press(L"Che2212ck3");
    // Posting returns at once instead of waiting for a window that is about to go; waitForExit()
    // does the waiting.
    PostMessageW(program.control(L"Command4"), BM_CLICK, 0, 0);
    ASSERT_TRUE(program.waitForExit());
    std::wstring data;
    ASSERT_TRUE(startupEntry(&data));
    // Unlike closing the window or logging off, this button must neither write nor remove the
    // entry, whichever way the box stands.
    EXPECT_EQ(data, L"marker");
  }
  // The program leaves the marker in place, so the test removes it itself.
  removeStartupEntry();
}

}  // namespace
}  // namespace e2e

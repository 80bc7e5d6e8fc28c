// The command line: every switch, as a table of command lines and what each
// one asks for.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "clean/option_groups.h"

namespace tv {
namespace {

// The boxes a command line selects, by name.
std::set<std::string> selectedBoxes(const CommandLine& command) {
  // A set leaves out order, so a command line's switches may come in any order and still match the
  // expected boxes.
  std::set<std::string> boxes;
  // Entry i of `selected` belongs to entry i of `kCleanOptions`; the box name is found by position
  // alone, so the two must keep the same order and length.
  for (std::size_t i = 0; i < kCleanOptions.size(); ++i)
    if (command.selected[i]) boxes.insert(kCleanOptions[i].box);
  return boxes;
}

// The sixteen options the window ticks when it first starts: today's browsers' are not among them.
const std::set<std::string> kStartBoxes = {"chHis", "chIETemp",   "chTyped", "chCook",  "chTemp", "chRec",
                                           "chRun", "chSearched", "chWM",    "chPaint", "chWord", "chZip",
                                           "chRar", "chNero",     "chCover", "chVB"};
// Kept apart from `kStartBoxes` because a bare /clean or /preview must not select these; a row
// expects them only when /web or their own switches are given.
const std::set<std::string> kWebBoxes = {"chWebHis", "chWebCache", "chWebCook", "chWebForms", "chWebSess"};

// Splits on whitespace alone, with no quoting. An empty line gives no words, which is how the
// first row of the table stands for a start without arguments. An empty argument can never come
// out of it, so that case has a test of its own that builds its list by hand.
std::vector<std::wstring> split(const std::wstring& line) {
  std::vector<std::wstring> words;
  std::wistringstream in(line);
  for (std::wstring word; in >> word;) words.push_back(word);
  return words;
}

struct Case {
  const wchar_t* line;
  CommandMode mode;
  // Not compared for the other modes, where the rows leave it empty.
  std::set<std::string> boxes;  // for a preview or a clean
};

// The rows go through `split` and `parseCommandLine` one by one. A mode without a selection stands
// for the start boxes, which the groups must add up to: /windows gives 4, /browser 4 and /programs
// 8, together 16.
TEST(CommandLine, EachSwitchSelectsItsOptions) {
  const std::set<std::string> all = kStartBoxes;
  // The 16 start boxes and the 5 web boxes share no name, so this ends with 21.
  std::set<std::string> everyBox = kStartBoxes;
  everyBox.insert(kWebBoxes.begin(), kWebBoxes.end());
  const Case cases[] = {
      {L"", CommandMode::Window, {}},
      {L"/preview", CommandMode::Preview, all},
      {L"/clean", CommandMode::Clean, all},
      {L"/clean /windows", CommandMode::Clean, {"chTemp", "chRec", "chRun", "chSearched"}},
      {L"/clean /browser", CommandMode::Clean, {"chHis", "chIETemp", "chTyped", "chCook"}},
      {L"/clean /programs",
       CommandMode::Clean,
       {"chWM", "chPaint", "chWord", "chZip", "chRar", "chNero", "chCover", "chVB"}},
      {L"/preview /history", CommandMode::Preview, {"chHis"}},
      {L"/preview /cache", CommandMode::Preview, {"chIETemp"}},
      {L"/preview /typed", CommandMode::Preview, {"chTyped"}},
      {L"/preview /cookies", CommandMode::Preview, {"chCook"}},
      {L"/preview /temp", CommandMode::Preview, {"chTemp"}},
      {L"/preview /recent", CommandMode::Preview, {"chRec"}},
      {L"/preview /run", CommandMode::Preview, {"chRun"}},
      {L"/preview /searched", CommandMode::Preview, {"chSearched"}},
      {L"/preview /mediaplayer", CommandMode::Preview, {"chWM"}},
      {L"/preview /paint", CommandMode::Preview, {"chPaint"}},
      {L"/preview /wordpad", CommandMode::Preview, {"chWord"}},
      {L"/preview /winzip", CommandMode::Preview, {"chZip"}},
      {L"/preview /winrar", CommandMode::Preview, {"chRar"}},
      {L"/preview /nero", CommandMode::Preview, {"chNero"}},
      {L"/preview /coverdesigner", CommandMode::Preview, {"chCover"}},
      {L"/preview /vb", CommandMode::Preview, {"chVB"}},
      // Today's browsers: selected only when named.
      {L"/clean /web", CommandMode::Clean, kWebBoxes},
      {L"/preview /webhistory", CommandMode::Preview, {"chWebHis"}},
      {L"/preview /webcache", CommandMode::Preview, {"chWebCache"}},
      {L"/preview /webcookies", CommandMode::Preview, {"chWebCook"}},
      {L"/preview /webforms", CommandMode::Preview, {"chWebForms"}},
      {L"/preview /websessions", CommandMode::Preview, {"chWebSess"}},
      {L"/clean /windows /browser /programs /web", CommandMode::Clean, everyBox},
      {L"-CLEAN -Web -cookies",
       CommandMode::Clean,
       {"chWebHis", "chWebCache", "chWebCook", "chWebForms", "chWebSess", "chCook"}},
      // Selections add up, in any order, before or after the mode; repeats change nothing.
      {L"/cookies /clean /temp /cookies", CommandMode::Clean, {"chCook", "chTemp"}},
      {L"/clean /browser /history /vb", CommandMode::Clean, {"chHis", "chIETemp", "chTyped", "chCook", "chVB"}},
      {L"/clean /windows /browser /programs", CommandMode::Clean, all},
      {L"/clean /clean", CommandMode::Clean, all},
      // Any case, and "-" for "/".
      {L"/CLEAN /Browser", CommandMode::Clean, {"chHis", "chIETemp", "chTyped", "chCook"}},
      {L"-preview -WinRar", CommandMode::Preview, {"chRar"}},
      {L"-Clean /temp", CommandMode::Clean, {"chTemp"}},
      // The usage, asked for.
      {L"/?", CommandMode::Help, {}},
      {L"-?", CommandMode::Help, {}},
      {L"/HELP", CommandMode::Help, {}},
      {L"/clean /?", CommandMode::Help, {}},
      // Usage errors.
      {L"/bogus", CommandMode::UsageError, {}},
      {L"/clean /bogus", CommandMode::UsageError, {}},
      {L"/? /bogus", CommandMode::UsageError, {}},
      {L"/preview /clean", CommandMode::UsageError, {}},
      {L"/browser", CommandMode::UsageError, {}},
      {L"clean", CommandMode::UsageError, {}},
      {L"/clean temp", CommandMode::UsageError, {}},
      {L"/", CommandMode::UsageError, {}},
      {L"-", CommandMode::UsageError, {}},
      {L"//clean", CommandMode::UsageError, {}},
      {L"/clean:", CommandMode::UsageError, {}},
      {L"/cleanx", CommandMode::UsageError, {}},
      {L"/clean /Hist", CommandMode::UsageError, {}},
      {L"/clean /webs", CommandMode::UsageError, {}},
      {L"/clean /webhistory:", CommandMode::UsageError, {}},
  };
  for (const Case& c : cases) {
    // Each row fails at the same source line, so the trace is what tells which command line was at
    // fault. Copying wide characters one by one into a narrow string works here because the rows
    // are plain ASCII.
    SCOPED_TRACE(testing::Message() << "\"" << std::string(c.line, c.line + std::wcslen(c.line)) << "\"");
    const CommandLine command = parseCommandLine(split(c.line));
    EXPECT_EQ(command.mode, c.mode);
    if (c.mode == CommandMode::Preview || c.mode == CommandMode::Clean) {
      EXPECT_EQ(selectedBoxes(command), c.boxes);
    }
    // Checks both directions: a usage error must carry a text, and each other mode, help included,
    // must leave it empty.
    EXPECT_EQ(command.error.empty(), c.mode != CommandMode::UsageError);
  }
}

TEST(CommandLine, AnEmptyArgumentIsNoSwitch) {
  EXPECT_EQ(parseCommandLine({L"/clean", L""}).mode, CommandMode::UsageError);
}

// The usage names every switch the parser takes and each option's caption,
// so the two cannot drift apart.
TEST(CommandLine, UsageNamesEverySwitchThatSelects) {
  const std::wstring usage = usageText();
  std::size_t named = 0;
  // A switch counts as listed where two spaces stand before its slash, so the usage layout matters
  // to this test; a slash after a single space is passed over.
  for (std::size_t at = usage.find(L"  /"); at != std::wstring::npos; at = usage.find(L"  /", at + 1)) {
    const std::size_t end = usage.find(L' ', at + 2);
    // `at + 2` is the slash. For "  /temp " at 0, `end` is 7 and the length 7 - 0 - 2 = 5, giving
    // "/temp". With no space after it, `end` is npos and the word runs to the end of the text.
    const std::wstring word = usage.substr(at + 2, end - at - 2);
    // These pick a mode or the help, not options. /clean given twice still parses as a clean, so
    // without this skip it would be counted below.
    if (word == L"/preview" || word == L"/clean" || word == L"/?") continue;
    SCOPED_TRACE(std::string(word.begin(), word.end()));
    const CommandLine command = parseCommandLine({L"/clean", word});
    // A word the parser doesn't know would give a usage error instead.
    EXPECT_EQ(command.mode, CommandMode::Clean);
    ++named;
  }
  // One switch for each option and one for each group; a line dropped from the usage or listed
  // twice changes the count.
  EXPECT_EQ(named, kCleanOptions.size() + kOptionGroups.size());
  for (const CleanOption& option : kCleanOptions) EXPECT_NE(usage.find(option.caption), std::wstring::npos);
}

}  // namespace
}  // namespace tv

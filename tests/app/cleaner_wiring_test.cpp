// Each option box runs its own cleaner: with one box ticked, a press erases
// that option's trace and no other.
#include <gtest/gtest.h>

#include <algorithm>

#include "clean/clean_options.h"
#include "tests/clean/option_by_box.h"
#include "tests/app/form1_fixture.h"

namespace tv {
namespace {

// One trace per registry option, in a place only that option's cleaner reaches.
struct Trace {
  // The option's box, spelled as in kCleanOptions, since the test matches the two by text.
  const char* box;
  const char* key;
  const char* name;
};
// Keys and values under HKEY_CURRENT_USER. The options chHis, chIETemp, chCook and chTemp have no
// row here, though the test still clears their boxes.
constexpr Trace kTraces[] = {
    {"chTyped", "Software\\Microsoft\\Internet Explorer\\TypedURLs", "url1"},
    {"chRec", "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs", "a"},
    {"chRun", "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU", "a"},
    {"chSearched", "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU", "a"},
    {"chWM", "Software\\Microsoft\\MediaPlayer\\Player\\RecentURLList", "URL0"},
    {"chPaint", "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List", "File1"},
    {"chWord", "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\WordPad 2.0\\Recent File List", "File1"},
    {"chZip", "Software\\Nico Mak Computing\\WinZip\\filemenu", "filemenu1"},
    {"chRar", "Software\\WinRAR\\ArcHistory", "0"},
    {"chNero", "Software\\Ahead\\Nero - Burning Rom\\Recent File List", "file1"},
    {"chCover", "Software\\Ahead\\Cover Designer\\Recent File List", "file1"},
    {"chVB", "Software\\Microsoft\\Visual Basic\\6.0\\RecentFiles", "1"},
};

// Names the box in the data, so a line reported by the wrong cleaner shows whose trace it took.
std::string traceText(const Trace& t) { return std::string("trace of ") + t.box; }

TEST(CleanerWiring, EachOptionBoxErasesItsOwnTraceAndNoOther) {
  for (const Trace& chosen : kTraces) {
    SCOPED_TRACE(chosen.box);
    Form1Program program;
    // All the traces are present in each pass, so a cleaner that reaches into another option's key
    // is caught.
    for (const Trace& t : kTraces) program.registry.setString(HKEY_CURRENT_USER_, t.key, t.name, traceText(t));
    program.form.load();
    // Done after load(), which ticks boxes, and over all the options, not just those with a trace:
    // any other one left ticked would add its status line.
    for (const CleanOption& option : kCleanOptions)
      if (std::string(option.box) != chosen.box) program.box(option.box).setValue(0);
    program.screen.click(*program.form.Command2);

    // Both references point into kTraces, so comparing addresses tells whether this is the chosen
    // row; the other traces must still have their value.
    for (const Trace& t : kTraces)
      EXPECT_EQ(program.registry.value(HKEY_CURRENT_USER_, t.key, t.name).has_value(), &t != &chosen) << t.box;
    // The recent documents are deleted unread; the other lists report what they erase.
    std::vector<std::wstring> expected = {L"->Completed<-", cleanOption(chosen.box).status};
    // For chRun three lines are expected: the completed line, its status and "-->trace of chRun".
    // For chRec only the first two are.
    if (std::string(chosen.box) != "chRec") {
      const std::string text = traceText(chosen);
      expected.push_back(L"-->" + std::wstring(text.begin(), text.end()));
    }
    // Both sides are sorted, so the order does not count, but an extra or missing line does.
    std::vector<std::wstring> lines = program.form.List1->items();
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
  }
}

}  // namespace
}  // namespace tv

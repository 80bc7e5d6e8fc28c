// The whole quick clean of the real program on a profile seeded like a real
// user's: every trace of the ticked options goes, with exactly its line, and
// every canary, link target, hidden or system file and file in use stays.
// Once with every option ticked, once with each group box unticked.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/running_program.h"
#include "tests/e2e/seeded_profile.h"

namespace e2e {
namespace {

struct Option {
  const wchar_t* box;
  const wchar_t* group;  // the group box that ticks and unticks it
  const wchar_t* status;
};

const Option kOptions[] = {
    {L"chHis", L"Check2", L"->Deleting History"},
    {L"chIETemp", L"Check2", L"->Deleting IE Cache"},
    {L"chTyped", L"Check2", L"->Deleting Typed urls"},
    {L"chCook", L"Check2", L"->Deleting Cookies"},
    {L"chTemp", L"Check1", L"->Deleting Temp Files"},
    {L"chRec", L"Check1", L"->Deleting Recent Documents"},
    {L"chRun", L"Check1", L"->Deleting Typed Commands In Run"},
    {L"chSearched", L"Check1", L"->Deleting Searched Files"},
    {L"chWM", L"Check3", L"->Deleting WM Recent Files"},
    {L"chPaint", L"Check3", L"->Deleting Paint Recent Files"},
    {L"chWord", L"Check3", L"->Deleting Word Pad Recent Files"},
    {L"chZip", L"Check3", L"->Deleting Win Zip Recent Files"},
    {L"chRar", L"Check3", L"->Deleting Win Rar Recent Files"},
    {L"chNero", L"Check3", L"->Deleting Nero Recent Files"},
    {L"chCover", L"Check3", L"->Deleting Nero Cover Designer Recent Files"},
    {L"chVB", L"Check3", L"->Deleting Visual Basic Recent Files"},
};
const std::wstring kCompleted = L"->Completed<-";

// Every plain file below the folders that hold seeded traces: what a second
// run could find there.
std::set<std::wstring> filesBelow(const std::wstring& folder) {
  std::set<std::wstring> files;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return files;
  do {
    const std::wstring name = found.cFileName, path = folder + L"\\" + name;
    if (name == L"." || name == L"..") continue;
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      files.insert(path);
    else if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      files.merge(filesBelow(path));
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return files;
}

class QuickCleanE2E : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(QuickCleanE2E, TracesOfTheTickedOptionsGoWithALineEachAndNothingElseIsTouched) {
  const std::wstring unticked = GetParam();
  SeededProfile profile;
  ASSERT_TRUE(profile.seeded()) << "the seeder failed";
  ASSERT_FALSE(profile.manifest().empty());
  std::set<std::wstring> ticked;
  for (const Option& o : kOptions)
    if (unticked != o.group) ticked.insert(o.box);

  // Every trace is there to begin with, so that its absence afterwards means something.
  for (const seed::ManifestEntry& e : profile.manifest()) ASSERT_TRUE(present(e)) << e.where;

  std::vector<std::wstring> expected = {kCompleted};
  for (const Option& o : kOptions)
    if (ticked.count(o.box)) expected.push_back(o.status);
  for (const seed::ManifestEntry& e : profile.manifest())
    if (e.role == L"trace" && ticked.count(e.box) && !e.line.empty()) expected.push_back(e.line);
  sortAsTheList(expected);

  profile.holdFiles();
  RunningProgram program;
  if (!unticked.empty()) {
    program.press(unticked);
    for (const Option& o : kOptions) ASSERT_EQ(program.checked(o.box), ticked.count(o.box) == 1) << o.box;
  }
  program.press(L"Command2");
  const std::vector<std::wstring> lines = program.listLines(L"List1");
  EXPECT_EQ(lines, expected);
  // The done look: green strip and shield, empty bin.
  for (const wchar_t* shown : {L"Pig", L"Pict2", L"Pictd1"}) EXPECT_TRUE(program.visible(shown)) << shown;
  for (const wchar_t* hidden : {L"Piy", L"Pir", L"Pict3"}) EXPECT_FALSE(program.visible(hidden)) << hidden;

  std::set<std::wstring> cleanedFolders;
  for (const seed::ManifestEntry& e : profile.manifest()) {
    const bool erased = e.role == L"trace" && ticked.count(e.box);
    EXPECT_EQ(present(e), !erased) << e.role << L" " << e.box << L" " << e.kind << L" " << e.where;
    const bool readable =
        e.kind == L"file" || (e.kind == L"link" && !(GetFileAttributesW(e.where.c_str()) & FILE_ATTRIBUTE_DIRECTORY));
    if (!erased && readable) {
      EXPECT_TRUE(intact(e)) << e.where;
    }
    // The cache's folders keep their sub-folders ("kept"), emptied like the rest.
    if ((e.role == L"trace" || e.role == L"kept") && e.kind == L"folder" && ticked.count(e.box))
      cleanedFolders.insert(e.where.substr(0, e.where.rfind(L'\\')));
  }

  // A second run finds only what came back since: the option lines, the
  // closing line, and files that appeared in the cleaned folders.
  std::set<std::wstring> cameBack;
  for (const std::wstring& folder : cleanedFolders) cameBack.merge(filesBelow(folder));
  program.press(L"Command2");
  const std::vector<std::wstring> again = program.listLines(L"List1");
  for (const Option& o : kOptions)
    EXPECT_EQ(std::count(again.begin(), again.end(), o.status), ticked.count(o.box) ? 1 : 0) << o.status;
  EXPECT_EQ(std::count(again.begin(), again.end(), kCompleted), 1);
  for (const std::wstring& line : again) {
    if (line.rfind(L"-->", 0) != 0) continue;
    const std::wstring path = line.substr(3);
    EXPECT_TRUE(cameBack.count(path)) << L"a line for what was not there: " << line;
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
  }
  profile.releaseFiles();
}

INSTANTIATE_TEST_SUITE_P(EveryOptionAndEachGroupUnticked, QuickCleanE2E,
                         ::testing::Values(L"", L"Check1", L"Check2", L"Check3"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                           const std::wstring group = info.param;
                           return group.empty() ? std::string("AllTicked")
                                                : std::string(group.begin(), group.end()) + "Unticked";
                         });

}  // namespace
}  // namespace e2e

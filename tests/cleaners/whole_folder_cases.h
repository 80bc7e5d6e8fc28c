// One table of cases for removing a folder whole, run on the stand-in and on
// the real files under Wine: the folder "site" of a test tree goes with all it
// holds, whatever its files' attributes, or stays and is named; a line only
// for what is gone; nothing outside it (what a link inside leads to, another
// name of a file inside) changes.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cleaners/composed_folder.h"
#include "cleaners/whole_folder.h"
#include "platform/databases.h"
#include "tests/cleaners/clear_d_cases.h"

namespace tv::whole_folder_cases {

using clear_d_cases::TestTree;

// What a removal leaves alone, noted; nothing else of the databases is asked.
class NotingDatabases : public Databases {
 public:
  int openToChange(const DatabasePlace&, sqlite3** db) override {
    *db = nullptr;
    return 14;  // SQLITE_CANTOPEN
  }
  int openChangesAside(const DatabasePlace&, ChangesAside&, sqlite3** db) override {
    *db = nullptr;
    return 14;
  }
  void leftAlone(const std::wstring& item) override { left.push_back(item); }
  void expectGone(const DatabasePlace&, const std::string&) override {}
  std::vector<std::wstring> left;
};

struct WholeCase {
  const char* what;
  std::function<void(TestTree&)> make;  // makes "site" and what lies beside it
  // The folder goes whole; nothing: it may go or stay (a link inside, which
  // Windows opens as itself and Wine follows), named when it stays.
  std::optional<bool> goes;
  std::vector<std::wstring> kept;  // below the tree's root, with their bytes unchanged where they are files
  std::vector<std::wstring> gone;
};

inline std::vector<WholeCase> wholeCases() {
  return {
      {"hidden, system and read-only files, a dot-name, a read-only folder below",
       [](TestTree& t) {
         for (const wchar_t* folder : {L"site", L"site\\sub", L"site\\sub\\deep"}) t.folder(folder);
         for (const wchar_t* file :
              {L"site\\000003.log", L"site\\.hidden", L"site\\LOCK", L"site\\MANIFEST", L"site\\sub\\deep\\x.ldb"})
           t.file(file);
         t.setAttributes(L"site\\LOCK", FILE_ATTRIBUTE_HIDDEN_ | FILE_ATTRIBUTE_SYSTEM_);
         t.setAttributes(L"site\\MANIFEST", FILE_ATTRIBUTE_READONLY_);
         t.setAttributes(L"site\\sub\\deep\\x.ldb", FILE_ATTRIBUTE_READONLY_ | FILE_ATTRIBUTE_HIDDEN_);
         t.setAttributes(L"site\\sub", FILE_ATTRIBUTE_READONLY_ | FILE_ATTRIBUTE_HIDDEN_);
       },
       true,
       {},
       {L"site"}},
      {"an empty folder", [](TestTree& t) { t.folder(L"site"); }, true, {}, {L"site"}},
      {"a file held in use keeps the folder, the rest goes",
       [](TestTree& t) {
         t.folder(L"site");
         t.file(L"site\\LOCK");
         t.file(L"site\\000003.log");
         t.hold(L"site\\LOCK");
       },
       false,
       {L"site\\LOCK"},
       {L"site\\000003.log"}},
      {"a hard link: another name of a file outside goes, the file stays",
       [](TestTree& t) {
         t.folder(L"site");
         t.folder(L"outside");
         t.file(L"outside\\mine.txt");
         t.hardLink(L"site\\twin.txt", L"outside\\mine.txt");
       },
       true,
       {L"outside\\mine.txt"},
       {L"site"}},
      {"a hard link: another name of a read-only file outside stays, and so does the folder",
       [](TestTree& t) {
         t.folder(L"site");
         t.folder(L"outside");
         t.file(L"outside\\mine.txt");
         t.setAttributes(L"outside\\mine.txt", FILE_ATTRIBUTE_READONLY_);
         t.hardLink(L"site\\twin.txt", L"outside\\mine.txt");
       },
       false,
       {L"outside\\mine.txt", L"site\\twin.txt"},
       {}},
      {"a link to a folder outside",
       [](TestTree& t) {
         t.folder(L"site");
         t.folder(L"outside");
         t.file(L"outside\\mine.txt");
         t.links({{L"site\\elsewhere", L"outside"}});
       },
       std::nullopt,
       {L"outside", L"outside\\mine.txt"},
       {}},
      {"a link to a file outside",
       [](TestTree& t) {
         t.folder(L"site");
         t.folder(L"outside");
         t.file(L"outside\\mine.txt");
         t.links({{L"site\\elsewhere.log", L"outside\\mine.txt"}});
       },
       std::nullopt,
       {L"outside\\mine.txt"},
       {}},
  };
}

// What the removal wrote and named.
struct WholeOutcome {
  std::vector<std::wstring> lines;
  std::vector<std::wstring> left;
};
// Runs the step with a context on `files`, noting what it leaves alone.
using RemoveWith = std::function<WholeOutcome(const std::function<void(CleanerContext&)>& step)>;

inline void checkWhole(const WholeCase& c, TestTree& tree, Platform& platform, const RemoveWith& remove) {
  SCOPED_TRACE(c.what);
  c.make(tree);
  const std::wstring root = tree.root();
  const std::wstring site = root + L"\\site";
  const std::optional<ComposedFolder> parent = composedFolder(platform, root, {});
  ASSERT_TRUE(parent);
  bool removed = false;
  const WholeOutcome outcome =
      remove([&](CleanerContext& context) { removed = WholeFolderRemoval(context).remove(*parent, L"site"); });

  const bool gone = !tree.exists(L"site");
  EXPECT_EQ(removed, gone);
  if (c.goes) {
    EXPECT_EQ(gone, *c.goes);
  }
  for (const std::wstring& line : outcome.lines) {
    ASSERT_TRUE(line.starts_with(L"-->" + root + L"\\")) << std::string(line.begin(), line.end());
    EXPECT_FALSE(tree.exists(line.substr(3 + root.size() + 1))) << "a line for what stays";
  }
  const bool folderLine = std::count(outcome.lines.begin(), outcome.lines.end(), L"-->" + site) == 1;
  EXPECT_EQ(folderLine, gone);
  EXPECT_EQ(outcome.left, gone ? std::vector<std::wstring>{}
                               : std::vector<std::wstring>{site + L" (not all it holds could be erased)"});
  for (const std::wstring& path : c.kept)
    EXPECT_TRUE(tree.exists(path)) << "kept: " << std::string(path.begin(), path.end());
  for (const std::wstring& path : c.gone)
    EXPECT_FALSE(tree.exists(path)) << "gone: " << std::string(path.begin(), path.end());
}

}  // namespace tv::whole_folder_cases

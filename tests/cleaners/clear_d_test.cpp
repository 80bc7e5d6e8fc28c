// The folder cleaner on the stand-in's files: a scratch drive of the host.
#include "cleaners/clear_d.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/clear_d_cases.h"
#include "tests/cleaners/files_with_profile.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

using namespace clear_d_cases;
namespace fs = std::filesystem;

class StandinTree : public TestTree {
 public:
  StandinTree(ScratchDrive& drive, StandinFiles& files, Text& text) : drive_(drive), files_(files), text_(text) {
    fs::create_directories(drive.root() / "tree");
  }
  std::wstring root() const override { return L"C:\\tree"; }
  void folder(const std::wstring& path) override { fs::create_directories(host(path)); }
  void file(const std::wstring& path) override { makeHostFile(host(path)); }
  void setAttributes(const std::wstring& path, DWORD attributes) override {
    ASSERT_TRUE(files_.SetFileAttributesA(windows(path), attributes));
  }
  void hold(const std::wstring& path) override { files_.holdInUse(windows(path)); }
  void links(const std::vector<std::pair<std::wstring, std::wstring>>& links) override {
    for (const auto& [at, target] : links) fs::create_symlink(host(target), host(at));
  }
  bool exists(const std::wstring& path) override {
    std::error_code error;
    return fs::exists(fs::symlink_status(host(path), error));
  }
  DWORD attributes(const std::wstring& path) override { return files_.GetFileAttributesA(windows(path)); }

 private:
  std::string windows(const std::wstring& path) const { return text_.ToAnsi(root() + L"\\" + path); }
  fs::path host(const std::wstring& path) const {
    fs::path result = drive_.root() / "tree";
    std::size_t start = 0;
    while (start <= path.size()) {
      const std::size_t end = std::min(path.find(L'\\', start), path.size());
      result /= hostName(path.substr(start, end - start));
      start = end + 1;
    }
    return result;
  }

  ScratchDrive& drive_;
  StandinFiles& files_;
  Text& text_;
};

void runCase(const ClearCase& c, bool wineFileLinks) {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files(text);
  StandinRegistry registry;
  files.mapDrive('C', drive.root());
  files.setWineFileLinks(wineFileLinks);
  // Under Wine the host makes no links; the real files' tests make them there.
  if (std::string(c.what).find("link") != std::string::npos && !hostMakesLinks(drive.root())) return;
  StandinTree tree(drive, files, text);
  FilesWithProfile withProfile(files, c.profile ? text.ToAnsi(tree.root() + L"\\" + c.profile) : "");
  check(c, tree, [&](const std::wstring& folder) {
    CleanerHarness harness(registry, text, false, {.files = &withProfile});
    ClearD(harness.context, folder);
    return harness.lines();
  });
  EXPECT_EQ(files.openHandleCount(), 0) << c.what;
}

TEST(ClearD, EachCaseWithLinksAsWindowsShowsThem) {
  for (const ClearCase& c : Cases()) runCase(c, false);
}

TEST(ClearD, EachCaseWithLinksToFilesAsWineShowsThem) {
  for (const ClearCase& c : Cases()) runCase(c, true);
}

TEST(ClearD, DriveRootsAndPartialPathsAreNeverEmptied) {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files(text);
  StandinRegistry registry;
  files.mapDrive('C', drive.root());
  makeHostFile(drive.root() / "f.txt");
  fs::create_directories(drive.root() / "tree");
  // "C:" and "tree" name the current folder of the drive, which is no folder to empty either.
  for (const wchar_t* root : {L"C:\\", L"C:", L"C:\\.", L"C:\\tree\\..", L"C:tree", L"tree", L"\\tree"}) {
    CleanerHarness harness(registry, text, false, {.files = &files});
    ClearD(harness.context, root);
    EXPECT_TRUE(harness.lines().empty());
  }
  EXPECT_TRUE(fs::exists(drive.root() / "f.txt"));
}

TEST(ClearD, AfterwardsBothListsShowTheFolderGiven) {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files(text);
  StandinRegistry registry;
  files.mapDrive('C', drive.root());
  fs::create_directories(drive.root() / "clean" / "sub");
  makeHostFile(drive.root() / "clean" / "hidden-sibling");
  files.SetFileAttributesA("C:\\clean\\hidden-sibling", FILE_ATTRIBUTE_HIDDEN_);
  CleanerHarness harness(registry, text, false, {.files = &files});
  ClearD(harness.context, L"C:\\clean\\");
  EXPECT_EQ(harness.Dir1.path(), L"C:\\clean");
  EXPECT_EQ(harness.File1.path(), L"C:\\clean");
  EXPECT_EQ(harness.Dir1.listCount(), 0);
}

// Another program removes a sub-folder, with what it held, just after the walk
// listed its parent.
class FolderGoesAfterListing : public FilesWithProfile {
 public:
  FolderGoesAfterListing(Files& files, fs::path doomed) : FilesWithProfile(files, ""), doomed_(std::move(doomed)) {}
  bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
    const bool listed = FilesWithProfile::ListFolder(folder, entries);
    std::error_code ignored;
    if (folder == "C:\\clean") fs::remove_all(doomed_, ignored);
    return listed;
  }

 private:
  fs::path doomed_;
};

TEST(ClearD, ASubFolderRemovedByAnotherProgramDuringTheWalkIsPassedOver) {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files(text);
  StandinRegistry registry;
  files.mapDrive('C', drive.root());
  for (const char* folder : {"clean/a", "clean/b", "clean/c"}) {
    fs::create_directories(drive.root() / folder);
    makeHostFile(drive.root() / folder / "f.txt");
  }
  FolderGoesAfterListing racing(files, drive.root() / "clean" / "b");
  CleanerHarness harness(registry, text, false, {.files = &racing});
  ClearD(harness.context, L"C:\\clean");
  std::vector<std::wstring> lines = harness.lines();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"-->C:\\clean\\a\\f.txt", L"-->C:\\clean\\c\\f.txt"}));
  EXPECT_TRUE(fs::is_empty(drive.root() / "clean"));
  EXPECT_EQ(files.openHandleCount(), 0);
}

// Names a POSIX host lists and Windows cannot hold: each holds a separator, so
// in a path it names something else. A folder named "\" was taken for the
// folder itself and walked into again without end; a file named "a\b" was
// taken for "b" in the folder "a", which then went unreported. Both are passed over.
TEST(ClearD, ListedNamesHoldingASeparatorArePassedOver) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows host holds no such names";
#endif
  ScratchDrive drive;
  StandinText text;
  StandinFiles files(text);
  StandinRegistry registry;
  files.mapDrive('C', drive.root());
  const fs::path clean = drive.root() / "clean";
  fs::create_directories(clean / "\\");
  fs::create_directories(clean / "a");
  makeHostFile(clean / "\\" / "kept.txt");
  makeHostFile(clean / "a" / "b");
  makeHostFile(clean / "a\\b");
  CleanerHarness harness(registry, text, false, {.files = &files});
  ClearD(harness.context, L"C:\\clean");
  EXPECT_EQ(harness.lines(), std::vector<std::wstring>{L"-->C:\\clean\\a\\b"});
  EXPECT_TRUE(fs::exists(clean / "\\" / "kept.txt"));
  EXPECT_TRUE(fs::exists(clean / "a\\b"));
  EXPECT_FALSE(fs::exists(clean / "a"));
  EXPECT_EQ(files.openHandleCount(), 0);
}

}  // namespace
}  // namespace tv

// The folder cleaner on the stand-in's files: a scratch drive of the host.
#include "cleaners/clear_d.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/clear_d_cases.h"
#include "tests/cleaners/clear_d_guard_cases.h"
#include "tests/cleaners/files_with_folders.h"
#include "tests/cleaners/standin_tree.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

using namespace clear_d_cases;
namespace fs = std::filesystem;

// The system each case runs on, as the stand-in plays it: Windows (10 and
// later) deletes with POSIX semantics and shows links as links; Wine 8 knows
// no POSIX deletion and shows a link to a file as that file.
enum class System { Windows, Wine };

void runCase(const ClearCase& c, System system) {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files(text);
  StandinRegistry registry;
  files.mapDrive('C', drive.root());
  files.setWineFileLinks(system == System::Wine);
  files.setPosixDeleteOffered(system == System::Windows);
  // Under Wine the host makes no links; the real files' tests make them there.
  if (std::string(c.what).find("link") != std::string::npos && !hostMakesLinks(drive.root())) return;
#ifdef _WIN32
  // A Windows host cannot make "con" or "x.": the real files' tests do, from the Unix side.
  if (std::string(c.what).find("device") != std::string::npos) return;
#endif
  StandinTree tree(drive, files, text);
  check(c, tree, files, [&](Files& withFolders, const std::function<void(CleanerContext&)>& step) {
    CleanerHarness harness(registry, text, false, {.files = &withFolders});
    step(harness.context);
    return harness.lines();
  });
  EXPECT_EQ(files.openHandleCount(), 0) << c.what;
}

TEST(ClearD, EachCaseWithLinksAsWindowsShowsThem) {
  for (const ClearCase& c : Cases()) runCase(c, System::Windows);
}

TEST(ClearD, EachCaseWithLinksToFilesAsWineShowsThem) {
  for (const ClearCase& c : Cases()) runCase(c, System::Wine);
}

TEST(ClearD, EachGuardCaseWithLinksAsWindowsShowsThem) {
  for (const ClearCase& c : GuardCases()) runCase(c, System::Windows);
}

TEST(ClearD, EachGuardCaseWithLinksToFilesAsWineShowsThem) {
  for (const ClearCase& c : GuardCases()) runCase(c, System::Wine);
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

// The shell may name a drive's root for a folder the user keeps: all of that
// drive is kept then. And only the Windows folder's own Temp is let through,
// not a Temp inside another kept folder that happens to be the same folder.
TEST(ClearD, KeptFoldersAtADriveRootOrHoldingTheWindowsFolderKeepWhatIsInside) {
  struct Layout {
    const char* what;
    std::vector<std::pair<KnownFolder, std::wstring>> folders;
    const wchar_t* given;
  } layouts[] = {
      {"Desktop at the drive's root", {{KnownFolder::Desktop, L"C:\\"}}, L"C:\\outer\\Temp"},
      {"Downloads at the drive's root, spelled C:/", {{KnownFolder::Downloads, L"C:/"}}, L"C:\\outer\\Temp"},
      {"Documents is the Windows folder",
       {{KnownFolder::Windows, L"C:\\outer"}, {KnownFolder::Documents, L"C:\\outer"}},
       L"C:\\outer\\Temp"},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    ScratchDrive drive;
    StandinText text;
    StandinFiles files(text);
    StandinRegistry registry;
    files.mapDrive('C', drive.root());
    for (const auto& [folder, path] : layout.folders) files.setFolder(folder, path);
    fs::create_directories(drive.root() / "outer" / "Temp");
    makeHostFile(drive.root() / "outer" / "Temp" / "kept.txt");
    CleanerHarness harness(registry, text, false, {.files = &files});
    ClearD(harness.context, layout.given);
    EXPECT_TRUE(harness.lines().empty());
    EXPECT_TRUE(fs::exists(drive.root() / "outer" / "Temp" / "kept.txt"));
  }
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
class FolderGoesAfterListing : public FilesWithFolders {
 public:
  FolderGoesAfterListing(Files& files, fs::path doomed) : FilesWithFolders(files, L""), doomed_(std::move(doomed)) {}
  bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
    const bool listed = FilesWithFolders::ListFolder(folder, entries);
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

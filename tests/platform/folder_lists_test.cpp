// The window's folder lists: what each one shows of a folder, in which order,
// when it reads the folder again, and the Change event of the directory list.
#include "platform/toolkit/folder_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/folder_source.h"
#include "platform/toolkit/window.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv::tk {
namespace {

namespace fs = std::filesystem;
using folder_cases::Shown;

// In-memory folders, for the rules that need no file system.
struct ListModelTest : ::testing::Test {
  // Declared before the window, whose comparison function calls it.
  StandinText text;
  Window window{"Form1", {0, 0, 9630, 6930}, [this](const std::wstring& a, const std::wstring& b) {
                  return text.CompareIgnoreCase(a, b);
                }};
  // Members are initialised in order of declaration, so both lists must follow the window that
  // creates them.
  DirListBox& dir = window.add<DirListBox>(window, "Dir1", Twips{});
  FileListBox& file = window.add<FileListBox>(window, "File1", Twips{});
  std::vector<FolderEntry> entries;

  ListModelTest() {
    // Answers for any path with a copy of `entries` as they stand at that moment, so a test has to
    // fill them before it sets a path.
    window.setListFolder([this](const std::wstring&, std::vector<FolderEntry>* out) {
      *out = entries;
      return true;
    });
  }
};

// The folder bit 0x10 alone puts an entry in the directory list, whatever other marks it has. A
// file is kept out by hidden (0x02), system (0x04) or the link bit (0x400), while other bits do no
// harm: 0x2021 still shows.
TEST_F(ListModelTest, FileListKeepsFilesMarkedNormalArchiveOrReadOnlyAndDirListEveryFolder) {
  struct Case {
    const wchar_t* name;
    std::uint32_t attributes;
    Shown shown;
  };
  // The names begin with letters in rising order, so sorting leaves them in table order and the
  // expected lines can be collected row by row.
  const Case cases[] = {
      {L"a none", 0x0000, Shown::InFileList},
      {L"b read-only", 0x0001, Shown::InFileList},
      {L"c archive", 0x0020, Shown::InFileList},
      {L"d normal", 0x0080, Shown::InFileList},
      {L"e temporary", 0x0120, Shown::InFileList},
      {L"f not indexed", 0x2021, Shown::InFileList},
      {L"g hidden", 0x0022, Shown::Nowhere},
      {L"h system", 0x0024, Shown::Nowhere},
      {L"i linked file", 0x0420, Shown::Nowhere},
      {L"j folder", 0x0010, Shown::InDirList},
      {L"k hidden system folder", 0x0016, Shown::InDirList},
      {L"l linked folder", 0x0410, Shown::InDirList},
      {L".", 0x0010, Shown::Nowhere},
      {L"..", 0x0010, Shown::Nowhere},
  };
  std::vector<std::wstring> files, folders;
  for (const Case& c : cases) {
    entries.push_back({c.name, c.attributes});
    if (c.shown == Shown::InFileList) files.push_back(c.name);
    // The directory list shows full paths, the file list bare names.
    if (c.shown == Shown::InDirList) folders.push_back(std::wstring(L"C:\\x\\") + c.name);
  }
  file.setPath(L"C:\\x");
  dir.setPath(L"C:\\x");
  EXPECT_EQ(file.items(), files);
  EXPECT_EQ(dir.items(), folders);
}

TEST_F(ListModelTest, LinesFollowTheWindowsOrderNotTheFolders) {
  // Given out of order, so lines left in the source's order would fail. "10" comes before "9"
  // because names are compared by character, not by number.
  for (const wchar_t* name : {L"b", L"C", L"-a", L"A", L"a", L"10", L"9", L"_x"}) entries.push_back({name, 0x20});
  file.setPath(L"C:\\x");
  // Hyphens are passed over, symbols come before digits and digits before
  // letters; names equal but for case keep one order.
  EXPECT_EQ(file.items(), (std::vector<std::wstring>{L"_x", L"10", L"9", L"A", L"a", L"-a", L"b", L"C"}));
}

// Setting a path must survive both a window with no source and a source that reports failure. The
// lists are empty then, but the path is kept.
TEST_F(ListModelTest, NoFolderSourceOrAFailingOneLeavesTheListsEmpty) {
  entries = {{L"a", 0x20}, {L"b", 0x10}};
  const Window::ListFolder sources[] = {
      nullptr,
      [this](const std::wstring&, std::vector<FolderEntry>* out) {
        *out = entries;  // whatever it left behind, it said it failed
        // The returned flag decides, not the vector: the two entries copied above must not appear.
        return false;
      },
  };
  for (const Window::ListFolder& source : sources) {
    SCOPED_TRACE(source ? "failing source" : "no source");
    // Has to come before the paths are set, since setting a path is what reads the folder.
    window.setListFolder(source);
    file.setPath(L"C:\\x");
    dir.setPath(L"C:\\x");
    EXPECT_EQ(file.listCount(), 0);
    EXPECT_EQ(dir.listCount(), 0);
    EXPECT_EQ(file.path(), L"C:\\x");
  }
}

// The stand-in's files on a scratch drive C:.
struct FolderListsTest : StandinFilesTest {
  // The comparison uses `text` from the base fixture, which is built before this member.
  Window window{"Form1", {0, 0, 9630, 6930}, [this](const std::wstring& a, const std::wstring& b) {
                  return text.CompareIgnoreCase(a, b);
                }};
  DirListBox& dir = window.add<DirListBox>(window, "Dir1", Twips{});
  FileListBox& file = window.add<FileListBox>(window, "File1", Twips{});

  // From here on the lists read the scratch drive through `files`, so a fault set there reaches
  // them too.
  FolderListsTest() { window.setListFolder(listFolderThrough(files, text)); }
};

TEST_F(FolderListsTest, ListsShowTheirEntriesInTheWindowsOrder) {
  const std::vector<bool> made = makeListingFolder(L"C:\\fixture");
  file.setPath(L"C:\\fixture");
  dir.setPath(L"C:\\fixture");
  EXPECT_EQ(file.items(), folder_cases::expectedLines(Shown::InFileList, L"C:\\fixture", false, made));
  EXPECT_EQ(dir.items(), folder_cases::expectedLines(Shown::InDirList, L"C:\\fixture", false, made));
}

// Every trailing backslash goes except the one after a drive's colon, where "c:" alone would mean
// the drive's current folder. The letter's case is kept, and a root's lines are joined without
// doubling the backslash: c:\a.
TEST_F(FolderListsTest, PathLosesItsTrailingBackslashUnlessItIsADriveRoot) {
  fs::create_directories(drive.root() / "a" / "b");
  makeHostFile(drive.root() / "a" / "f.txt");
  struct Case {
    const wchar_t* given;
    const wchar_t* kept;
    std::vector<std::wstring> folders;
  };
  const Case cases[] = {
      {L"C:\\a", L"C:\\a", {L"C:\\a\\b"}},     {L"C:\\a\\", L"C:\\a", {L"C:\\a\\b"}},
      {L"C:\\a\\\\", L"C:\\a", {L"C:\\a\\b"}}, {L"C:\\", L"C:\\", {L"C:\\a"}},
      {L"c:\\\\", L"c:\\", {L"c:\\a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text.ToAnsi(c.given));
    dir.setPath(c.given);
    file.setPath(c.given);
    EXPECT_EQ(dir.path(), c.kept);
    EXPECT_EQ(file.path(), c.kept);
    EXPECT_EQ(dir.items(), c.folders);
    // Folder a holds the single file f.txt, while the root holds only the folder a.
    EXPECT_EQ(file.listCount(), c.folders[0] == L"C:\\a\\b" ? 1 : 0);
  }
}

// The handler takes a snapshot during each event, which shows both the order (listing first, then
// Change) and that the event comes before setPath returns.
TEST_F(FolderListsTest, ChangeRunsInsideSetPathAfterTheListingWhenThePathDiffers) {
  fs::create_directories(drive.root() / "a" / "in a");
  fs::create_directories(drive.root() / "b" / "in b");
  struct Seen {
    std::wstring path;
    std::vector<std::wstring> lines;
    bool inside;
  };
  std::vector<Seen> seen;
  // True only while setPath is running, so an event delivered later would record false.
  bool inside = false;
  dir.onChange = [&] { seen.push_back({dir.path(), dir.items(), inside}); };
  const auto set = [&](const wchar_t* path) {
    inside = true;
    dir.setPath(path);
    inside = false;
  };
  set(L"C:\\a");
  set(L"C:\\a");    // the same path: no Change
  set(L"C:\\a\\");  // the same once its backslash goes
  set(L"C:\\b");
  set(L"C:\\gone");  // cannot be listed, yet a new path
  set(L"C:\\a");
  dir.refresh();  // never a Change
  // Six paths are set and one refresh made, but only four of the paths differ from the one before.
  // The check also keeps the index into `expected` within bounds.
  ASSERT_EQ(seen.size(), 4u);
  const Seen expected[] = {
      {L"C:\\a", {L"C:\\a\\in a"}, true},
      {L"C:\\b", {L"C:\\b\\in b"}, true},
      {L"C:\\gone", {}, true},
      {L"C:\\a", {L"C:\\a\\in a"}, true},
  };
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].path, expected[i].path);
    EXPECT_EQ(seen[i].lines, expected[i].lines);
    EXPECT_TRUE(seen[i].inside);
  }
}

// The disk changes behind the lists' backs, and the old lines must stay until something asks for a
// new reading.
TEST_F(FolderListsTest, EntriesStayAsReadUntilThePathIsSetOrTheListRefreshed) {
  const fs::path folder = drive.root() / "t";
  fs::create_directories(folder / "sub");
  makeHostFile(folder / "one.txt");
  file.setPath(L"C:\\t");
  dir.setPath(L"C:\\t");
  ASSERT_TRUE(files.DeleteFileA("C:\\t\\one.txt"));
  ASSERT_TRUE(files.RemoveDirectoryA("C:\\t\\sub"));
  makeHostFile(folder / "two.txt");
  EXPECT_EQ(file.items(), std::vector<std::wstring>{L"one.txt"});
  EXPECT_EQ(dir.items(), std::vector<std::wstring>{L"C:\\t\\sub"});

  // Each list keeps its own lines, so each needs its own refresh.
  file.refresh();
  dir.refresh();
  EXPECT_EQ(file.items(), std::vector<std::wstring>{L"two.txt"});
  EXPECT_EQ(dir.listCount(), 0);

  makeHostFile(folder / "three.txt");
  file.setPath(L"C:\\t");  // the same path reads it again
  // two.txt was already there, and three.txt sorts ahead of it.
  EXPECT_EQ(file.items(), (std::vector<std::wstring>{L"three.txt", L"two.txt"}));
}

// Covers folders that truly cannot be listed and a good folder whose listing is made to fail.
TEST_F(FolderListsTest, AFolderThatCannotBeListedGivesEmptyLists) {
  fs::create_directories(drive.root() / "t" / "sub");
  makeHostFile(drive.root() / "t" / "a.txt");
  struct Case {
    const char* what;
    const wchar_t* path;
    bool fault;
  };
  const Case cases[] = {
      {"a missing folder", L"C:\\t\\missing", false}, {"a file", L"C:\\t\\a.txt", false},
      {"a drive that is not there", L"Q:\\t", false}, {"no path", L"", false},
      {"a listing that fails", L"C:\\t", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fills both lists first, one line each, so that the empty lists checked below prove the old
    // lines were cleared.
    dir.setPath(L"C:\\t");
    file.setPath(L"C:\\t");
    ASSERT_EQ(dir.listCount() + file.listCount(), 2);
    // One failure for each list's reading. It is set after the good listings above, which would
    // otherwise use it up, and it works although the path is the same, since setting a path again
    // rereads the folder.
    if (c.fault) files.failNext(StandinFiles::Op::ListFolder, ERROR_PATH_NOT_FOUND_, 2);
    dir.setPath(c.path);
    file.setPath(c.path);
    EXPECT_EQ(dir.listCount(), 0);
    EXPECT_EQ(file.listCount(), 0);
    // The path is kept even when it is empty or names nothing that can be listed.
    EXPECT_EQ(dir.path(), c.path);
  }
}

}  // namespace
}  // namespace tv::tk

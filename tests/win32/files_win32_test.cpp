// The real file operations in scratch folders of the prefix's temp folder: the
// same folders and cases as the stand-in's tests, and the window's folder lists
// reading through them.
#include "platform/win32/files_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/folder_source.h"
#include "platform/toolkit/folder_lists.h"
#include "platform/toolkit/window.h"
#include "platform/win32/text_win32.h"
#include "platform/win32/unique_handle.h"
#include "tests/platform/file_operation_cases.h"
#include "tests/platform/folder_listing_cases.h"
#include "tests/win32/scratch_folder.h"

namespace tv {
namespace {

using folder_cases::kListingCases;
using folder_cases::Make;
using folder_cases::Shown;
// Win32Files is run here against real folders: a test builds entries in a ScratchFolder, makes the
// calls, and compares the answers with shared case tables or with what the toolkit's list boxes
// show. The fixture's text turns the cases' wide names into the ANSI names the calls take, and the
// window tests hand both text and files to listFolderThrough. makeListingFolder has to run before
// a listing is compared, since its result says which cases may be counted. The constant below is
// set as the last error before a call, so that a call's own error can be told from a leftover one.
constexpr ::DWORD kPoisonError = 0xdeadbeef;

struct FilesWin32Test : ::testing::Test {
  Win32Text text;
  Win32Files files;
  ScratchFolder folder;

  std::string ansi(const wchar_t* name) { return text.ToAnsi(name); }

  // The listing cases' folder. Says which cases could be made here: links are
  // made from the Unix side under Wine, or with CreateSymbolicLinkA elsewhere,
  // where a dot-name is not hidden and those cases do not hold.
  std::vector<bool> makeListingFolder() {
    std::vector<bool> made;
    std::string links;
    for (const auto& c : kListingCases) {
      if (c.make == Make::File) folder.makeFile(ansi(c.name));
      if (c.make == Make::Folder) folder.makeFolder(ansi(c.name));
      // Each command ends in "&&", so the touch added at the end runs only when every ln before it
      // succeeded, and .made stands for all the links.
      if (folder_cases::isLink(c.make)) links += "ln -s '" + ansi(c.target) + "' '" + ansi(c.name) + "' && ";
      made.push_back(underWine() || c.name[0] != L'.');
    }
    if (underWine()) {
      EXPECT_TRUE(runUnixShell(folder.path(), links + "touch .made"));
      EXPECT_TRUE(eventually([&] { return exists(folder / ".made"); })) << "the links were not made";
      // The marker has to go again: left behind, it would be one entry more than the listing test
      // counts.
      DeleteFileA((folder / ".made").c_str());
    } else {
      for (std::size_t i = 0; i < std::size(kListingCases); ++i) {
        const auto& c = kListingCases[i];
        if (!folder_cases::isLink(c.make)) continue;
        // Windows fixes at creation whether a link is a file link or a folder link, so the folder
        // flag follows the case and not the target on disk.
        const ::DWORD flags = (c.make == Make::LinkToFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2;  // unprivileged
        made[i] = CreateSymbolicLinkA((folder / ansi(c.name)).c_str(), ansi(c.target).c_str(), flags) != 0;
      }
    }
    // Attributes go on last, when the links exist as well. A set of 0 leaves the entry with those
    // it was created with.
    for (const auto& c : kListingCases) {
      if (c.set != 0) {
        EXPECT_TRUE(SetFileAttributesA((folder / ansi(c.name)).c_str(), c.set)) << ansi(c.name);
      }
    }
    return made;
  }
};

TEST_F(FilesWin32Test, ListsEveryEntryWithTheAttributesTheStandinReports) {
  const std::vector<bool> made = makeListingFolder();
  // ListFolder must replace what the vector holds: a poison entry that stayed would make the final
  // count one too many.
  std::vector<DirEntry> entries{{"poison", 0}};
  ASSERT_TRUE(files.ListFolder(folder.path(), &entries));
  std::map<std::string, DWORD> listed;
  for (const DirEntry& entry : entries) listed[entry.name] = entry.attributes;
  std::size_t expected = 0;
  for (std::size_t i = 0; i < std::size(kListingCases); ++i) {
    const auto& c = kListingCases[i];
    const std::string name = ansi(c.name);
    SCOPED_TRACE(name);
    const DWORD attributes = folder_cases::seenOn(c, underWine()).attributes;
    if (!made[i]) continue;
    // Such an entry exists on disk but must be missing from the listing, so it does not add to
    // expected. With five entries made and one of them of this kind, exactly four must be listed.
    if (attributes == folder_cases::kNotListed) {
      EXPECT_EQ(listed.count(name), 0u);
      continue;
    }
    ++expected;
    ASSERT_EQ(listed.count(name), 1u);
    EXPECT_EQ(listed.at(name), attributes);
    EXPECT_EQ(files.GetFileAttributesA(folder / name), attributes);
  }
  EXPECT_EQ(listed.size(), expected) << "no \".\", \"..\" or anything else";
}

TEST_F(FilesWin32Test, FolderListsShowTheSameLinesAsOnTheStandin) {
  const std::vector<bool> made = makeListingFolder();
  tk::Window window{"Form1", {0, 0, 9630, 6930}, [this](const std::wstring& a, const std::wstring& b) {
                      return text.CompareIgnoreCase(a, b);
                    }};
  window.setListFolder(listFolderThrough(files, text));
  auto& dir = window.add<tk::DirListBox>(window, "Dir1", tk::Twips{});
  auto& file = window.add<tk::FileListBox>(window, "File1", tk::Twips{});
  const std::wstring path = text.FromAnsi(folder.path());
  // The folder list gets the path with a trailing backslash and the file list without one; the
  // lines expected of both are built from the path without it.
  dir.setPath(path + L"\\");
  file.setPath(path);
  EXPECT_EQ(file.items(), folder_cases::expectedLines(Shown::InFileList, path, underWine(), made));
  EXPECT_EQ(dir.items(), folder_cases::expectedLines(Shown::InDirList, path, underWine(), made));
}

TEST_F(FilesWin32Test, OperationsSucceedAndFailAsInTheStandin) {
  for (const auto& c : operation_cases::kOperationCases) {
    // Each case gets its own folder, so that what one operation changes cannot reach the next
    // case.
    ScratchFolder scratch;
    scratch.makeFolder("empty");
    scratch.makeFolder("full");
    for (const char* name : {"file.txt", "read-only.txt", "held.txt", "full\\inner.txt"}) scratch.makeFile(name);
    ASSERT_TRUE(SetFileAttributesA((scratch / "read-only.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    scratch.hold("held.txt");
    operation_cases::checkOperation(files, scratch.path(), c, [] { SetLastError(kPoisonError); });
    // Windows refuses to delete a read-only file, so the mark is taken off before the scratch
    // folder goes.
    SetFileAttributesA((scratch / "read-only.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST_F(FilesWin32Test, AHiddenOrSystemMarkTakesAFileOffTheFileList) {
  tk::Window window{"Form1", {0, 0, 9630, 6930}, [this](const std::wstring& a, const std::wstring& b) {
                      return text.CompareIgnoreCase(a, b);
                    }};
  window.setListFolder(listFolderThrough(files, text));
  auto& file = window.add<tk::FileListBox>(window, "File1", tk::Twips{});
  folder.makeFile("a.txt");
  file.setPath(text.FromAnsi(folder.path()));
  ASSERT_EQ(file.items(), std::vector<std::wstring>{L"a.txt"});
  struct Case {
    DWORD set;  // what attrib +h / +s / +r / -h -s -r does
    bool listed;
  };
  const Case cases[] = {
      {FILE_ATTRIBUTE_HIDDEN, false},  {FILE_ATTRIBUTE_ARCHIVE, true}, {FILE_ATTRIBUTE_SYSTEM, false},
      {FILE_ATTRIBUTE_READONLY, true}, {FILE_ATTRIBUTE_NORMAL, true},
  };
  // The cases build on one another through the same file. The count starts at 1, stays 1 after the
  // hidden mark is set, and falls to 0 on refresh; the archive case then starts from 0 and comes
  // back to 1, because setting attributes replaces the whole set and so clears the hidden mark.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    const int before = file.listCount();
    ASSERT_TRUE(files.SetFileAttributesA(folder / "a.txt", c.set));
    EXPECT_EQ(file.listCount(), before) << "the entries stay as read until the list is refreshed";
    file.refresh();
    EXPECT_EQ(file.listCount(), c.listed ? 1 : 0);
  }
}

TEST_F(FilesWin32Test, ADriveRootListsItsFoldersWithOneBackslash) {
  tk::Window window{"Form1", {0, 0, 9630, 6930}, [this](const std::wstring& a, const std::wstring& b) {
                      return text.CompareIgnoreCase(a, b);
                    }};
  window.setListFolder(listFolderThrough(files, text));
  auto& dir = window.add<tk::DirListBox>(window, "Dir1", tk::Twips{});
  char windows[MAX_PATH];
  // A length above 3 means there is a folder name after the root, so the first three characters
  // are the root and the whole is a line to look for in it.
  ASSERT_GT(GetWindowsDirectoryA(windows, MAX_PATH), 3u);
  const std::wstring root = text.FromAnsi(std::string(windows, 3));  // "C:\"
  dir.setPath(root);
  EXPECT_EQ(dir.path(), root);
  const std::wstring expected = text.FromAnsi(windows);
  const auto lines = dir.items();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [&](const std::wstring& line) {
                            // The listing and GetWindowsDirectoryA may differ in letter case, so
                            // the comparison ignores it.
                            return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, line.c_str(), -1, expected.c_str(),
                                                  -1) == CSTR_EQUAL;
                          }))
      << "no line for " << windows;
  // The root already ends in a backslash; joining a name to it with another would give two in a
  // row.
  for (const std::wstring& line : lines) EXPECT_EQ(line.find(L"\\\\"), std::wstring::npos);
}

TEST_F(FilesWin32Test, AnEmptyPathIsNotTheCurrentDrivesRoot) {
  std::vector<DirEntry> entries{{"poison", 0}};
  // Adding "\*" to an empty path gives "\*", which searches the root of the current drive. The
  // call has to fail instead, with its own error in place of the poison, and empty the vector.
  SetLastError(kPoisonError);
  EXPECT_FALSE(files.ListFolder("", &entries));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(entries.empty());
}

TEST_F(FilesWin32Test, UniqueFindHandleTellsAFailedSearchAndHandsBackWhatItReleases) {
  WIN32_FIND_DATAA found;
  UniqueFindHandle none(FindFirstFileA((folder / "no such folder\\*").c_str(), &found));
  EXPECT_EQ(none.get(), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(none) << "a failed search is INVALID_HANDLE_VALUE, not null";

  folder.makeFile("a.txt");
  HANDLE raw = INVALID_HANDLE_VALUE;
  {
    UniqueFindHandle find;
    *find.put() = FindFirstFileA((folder / "*").c_str(), &found);
    ASSERT_TRUE(find);
    // A move and a release both have to leave the source testing false, or two owners would close
    // the same search.
    UniqueFindHandle moved(std::move(find));
    EXPECT_FALSE(find);
    raw = moved.release();
    EXPECT_FALSE(moved);
  }
  // The block has ended, so this works only if neither find nor moved closed the search. There is
  // an entry left to return, because the first call took just one of the folder's.
  EXPECT_TRUE(FindNextFileA(raw, &found)) << "a released search stays open";
  // After release the test owns the raw handle and has to close it itself.
  EXPECT_TRUE(FindClose(raw));
}

}  // namespace
}  // namespace tv

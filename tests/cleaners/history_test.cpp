// The history cleaner on the stand-in: the history object, then the folder.
#include "cleaners/cleaners.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
// Runs HisTory against a scratch drive mapped as C: and checks both halves of its work, the calls
// made on the history object and the files left on the host. HistoryFolder sets the whole scene,
// with the shell folder value pointing at C:\History. A test uses the scene its fixture inherits,
// or builds a fresh one per case when it cleans more than once.
constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// A History folder with two files, named by the shell folder value.
struct HistoryFolder {
  // The order of these members matters: files is built from text, and the harness from registry,
  // text and files, so each comes after what it is given.
  ScratchDrive drive;
  StandinText text;
  StandinFiles files{text};
  StandinRegistry registry;
  CleanerHarness harness{registry, text, false, {.files = &files}};

  HistoryFolder() {
    files.mapDrive('C', drive.root());
    fs::create_directories(drive.root() / "History" / "day");
    makeHostFile(drive.root() / "History" / "index.dat");
    makeHostFile(drive.root() / "History" / "day" / "page.url");
    registry.setString(HKEY_CURRENT_USER_, kShellFolders, "History", "C:\\History");
  }
  bool historyFileThere() { return fs::exists(drive.root() / "History" / "index.dat"); }
};

// HistoryFolder is a base of its own so that tests reach its members directly, while a loop can
// still build further scenes without the fixture.
struct HistoryTest : ::testing::Test, HistoryFolder {};

TEST_F(HistoryTest, WhateverTheObjectDoesTheFolderIsEmptiedAndTheObjectReleased) {
  const struct {
    const char* what;
    HRESULT create, clear;
    std::vector<std::string> calls;
  } cases[] = {
      {"cleared", 0, 0, {"create", "clear", "release"}},
      {"ClearHistory not implemented, as under Wine",
       0,
       static_cast<HRESULT>(0x80004001u),
       {"create", "clear", "release"}},
      {"no such object", static_cast<HRESULT>(0x80040154u), 0, {"create"}},
  };
  // A failed create leaves no object, so neither clear nor release may follow; a failed clear must
  // still be followed by the release.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HistoryFolder fresh;
    fresh.harness.urlHistory.createResult = c.create;
    fresh.harness.urlHistory.clearResult = c.clear;
    HisTory(fresh.harness.context);
    EXPECT_EQ(fresh.harness.urlHistory.calls, c.calls);
    EXPECT_EQ(fresh.harness.urlHistory.live, 0);
    std::vector<std::wstring> lines = fresh.harness.lines();
    // Sorted because the order in which the folder's entries are met is not part of this check.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"-->C:\\History\\day\\page.url", L"-->C:\\History\\index.dat"}));
    // The history's own sub-folders stay, emptied: the cache does not make them again.
    EXPECT_TRUE(fs::is_directory(fresh.drive.root() / "History" / "day"));
    EXPECT_TRUE(fs::is_empty(fresh.drive.root() / "History" / "day"));
  }
}

TEST_F(HistoryTest, TheHistoryIsClearedBeforeTheFolderIsTouched) {
  struct Watching : StandinUrlHistory {
    std::function<bool()> folderUntouched;
    bool untouchedAtClear = false;
    HRESULT ClearHistory(ComObject object) override {
      untouchedAtClear = folderUntouched();
      return StandinUrlHistory::ClearHistory(object);
    }
  } history;
  // The file being there is not enough: the empty call log also shows that the cleaner has not so
  // much as looked at the folder yet.
  history.folderUntouched = [this] { return historyFileThere() && files.calls().empty(); };
  CleanerHarness watched(registry, text, false, {.files = &files, .urlHistory = &history});
  HisTory(watched.context);
  EXPECT_TRUE(history.untouchedAtClear);
  EXPECT_FALSE(historyFileThere());
}

TEST_F(HistoryTest, WithoutAHistoryFolderValueTheFolderTheShellNamesIsEmptied) {
  for (const char* value : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(value ? "an empty value" : "no value");
    HistoryFolder fresh;
    if (value) {
      fresh.registry.setString(HKEY_CURRENT_USER_, kShellFolders, "History", value);
    } else {
      // The constructor has already written the value, so the case without one has to delete it
      // again.
      RegKey key{};
      fresh.registry.RegOpenKeyExA(HKEY_CURRENT_USER_, kShellFolders, 0, KEY_ALL_ACCESS_, &key);
      fresh.registry.RegDeleteValueA(key, "History");
      fresh.registry.RegCloseKey(key);
    }
    fresh.files.setFolder(KnownFolder::History, L"C:\\History");
    HisTory(fresh.harness.context);
    EXPECT_FALSE(fresh.historyFileThere());
    EXPECT_EQ(fresh.harness.urlHistory.calls, (std::vector<std::string>{"create", "clear", "release"}));
  }
}

TEST_F(HistoryTest, NoFolderValueAndNoneTheShellNamesEmptiesNothing) {
  registry.setString(HKEY_CURRENT_USER_, kShellFolders, "History", "");
  files.forgetFolder(KnownFolder::History);
  HisTory(harness.context);
  EXPECT_TRUE(harness.lines().empty());
  EXPECT_TRUE(historyFileThere());
  // Having no folder to empty does not hold back the first half: the history object is still
  // cleared and released.
  EXPECT_EQ(harness.urlHistory.calls, (std::vector<std::string>{"create", "clear", "release"}));
}

}  // namespace
}  // namespace tv

// The history cleaner on the stand-in: the history object, then the folder.
#include "cleaners/history.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// A History folder with two files, named by the shell folder value.
struct HistoryFolder {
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

struct HistoryTest : ::testing::Test, HistoryFolder {};

TEST_F(HistoryTest, WhateverTheObjectDoesTheFolderIsEmptiedAndTheObjectReleased) {
  const struct {
    const char* what;
    HRESULT create, clear;
    std::vector<std::string> calls;
  } cases[] = {
      {"cleared", 0, 0, {"create", "clear", "release"}},
      {"ClearHistory not implemented, as under Wine", 0, static_cast<HRESULT>(0x80004001u),
       {"create", "clear", "release"}},
      {"no such object", static_cast<HRESULT>(0x80040154u), 0, {"create"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HistoryFolder fresh;
    fresh.harness.urlHistory.createResult = c.create;
    fresh.harness.urlHistory.clearResult = c.clear;
    HisTory(fresh.harness.context);
    EXPECT_EQ(fresh.harness.urlHistory.calls, c.calls);
    EXPECT_EQ(fresh.harness.urlHistory.live, 0);
    std::vector<std::wstring> lines = fresh.harness.lines();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"-->C:\\History\\day\\page.url", L"-->C:\\History\\index.dat"}));
    EXPECT_TRUE(fs::is_directory(fresh.drive.root() / "History"));
    EXPECT_TRUE(fs::is_empty(fresh.drive.root() / "History"));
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
  history.folderUntouched = [this] { return historyFileThere() && files.calls().empty(); };
  CleanerHarness watched(registry, text, false, {.files = &files, .urlHistory = &history});
  HisTory(watched.context);
  EXPECT_TRUE(history.untouchedAtClear);
  EXPECT_FALSE(historyFileThere());
}

TEST_F(HistoryTest, NoHistoryFolderValueEmptiesNothing) {
  registry.setString(HKEY_CURRENT_USER_, kShellFolders, "History", "");
  HisTory(harness.context);
  EXPECT_TRUE(harness.lines().empty());
  EXPECT_TRUE(historyFileThere());
  EXPECT_EQ(harness.urlHistory.calls, (std::vector<std::string>{"create", "clear", "release"}));
}

}  // namespace
}  // namespace tv

// The stores sites and extensions share, on the real files of this prefix and
// through the real backend's Env: a site's keys go with a line, an
// extension's stay, no file of the store keeps an erased origin, the preview
// writes the same lines and changes no byte; a store a running browser holds,
// or with a file that is a link or has another name, stays whole and named,
// and what the link leads to is untouched.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cleaners/web_level_stores.h"
#include "platform/preview/preview_platform.h"
#include "platform/win32/win32_platform.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/level_store_files.h"
#include "tests/win32/scratch_folder.h"

namespace tv {
namespace {

using namespace std::string_literals;

// cleanLevelStore is run on a real store inside a scratch profile. A test writes the store through
// the Env that env() gives, takes the bytes of its files with filesIn, runs clean, and then
// compares the lines, the files and the stores noted as left alone. The writing Env is let go
// before cleaning, except where a test plays a running browser and keeps the store held. Each
// snapshot is taken after all the test's own changes, so that a later difference comes from the
// cleaning.
constexpr const char* kExtension = "chrome-extension://abcdefghijklmnopabcdefghijklmnop";

StoreEntries localStorage() {
  return {{"VERSION", "1"},
          {"META:https://site.example", "\x08\x01"s},
          {"_https://site.example\0\x01theme"s, "\x01site-secret-value"s},
          {"META:"s + kExtension, "\x08\x01"s},
          {"_"s + kExtension + "\0\x01setting"s, "\x01extension-kept-value"s}};
}

std::string bytesOf(const std::string& path) {
  // Sharing everything lets a snapshot read files that another handle has open, as in the test
  // where a browser holds the store.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  // The marker keeps a file that is absent or cannot be opened apart from an empty one when two
  // snapshots are compared.
  if (file == INVALID_HANDLE_VALUE) return "(cannot be read)";
  std::string bytes;
  char buffer[65536];
  ::DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

// Every file of the folder, with its bytes.
std::map<std::string, std::string> filesIn(const std::string& folder) {
  std::map<std::string, std::string> files;
  WIN32_FIND_DATAA found{};
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return files;
  do
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      files[found.cFileName] = bytesOf(folder + "\\" + found.cFileName);
  while (FindNextFileA(find, &found));
  FindClose(find);
  return files;
}

// The store operations stay those of the real backend; only the report of a store left alone is
// replaced, by adding it to a list the tests read.
class NotingWin32LevelStores : public Win32LevelStores {
 public:
  void leftAlone(const std::wstring& item) override { left.push_back(item); }
  std::vector<std::wstring> left;
};

struct LevelStoresWin32 : ::testing::Test {
  ScratchFolder scratch;
  Win32Platform system;
  NotingWin32LevelStores stores;
  // The harness is given the addresses of system.files and stores, so both are declared before it
  // and are destroyed after it.
  CleanerHarness harness{system.registry, system.text, true, {.files = &system.files, .levelStores = &stores}};
  std::string store = scratch / "Default\\Local Storage\\leveldb";
  // Empty when the folder could not be composed. A constructor cannot use ASSERT, so each test
  // checks this first.
  std::optional<ComposedFolder> profile;

  LevelStoresWin32() {
    scratch.makeFolder("Default");
    scratch.makeFolder("Default\\Local Storage");
    scratch.makeFolder("Default\\Local Storage\\leveldb");
    profile =
        composedFolder(harness.platform, std::wstring(scratch.path().begin(), scratch.path().end()), {L"Default"});
  }

  // The store written or read through the backend's own Env, as a browser would through its.
  std::unique_ptr<StoreEnv> env() {
    const std::optional<ComposedFolder> folder =
        composedFolder(harness.platform, profile->path, {L"Local Storage", L"leveldb"});
    // A null Env means the folder could not be composed, so callers check the result before using
    // it.
    return folder ? stores.envToChange(folder->path, folder->final) : nullptr;
  }

  // Taking the platform as a parameter lets the same cleaning run on the preview and on the real
  // files. The harness is new for each call, so the lines returned are those of this run alone.
  std::vector<std::wstring> clean(Platform& platform) {
    CleanerHarness run(
        platform.registry, platform.text, true,
        {.files = &platform.files, .databases = &platform.databases, .levelStores = &platform.levelStores});
    cleanLevelStore(run.context, L"Google Chrome", *profile, chromiumLocalStorage());
    return run.lines();
  }
};

TEST_F(LevelStoresWin32, SitesKeysGoExtensionsStayAndThePreviewChangesNothing) {
  ASSERT_TRUE(profile);
  {
    // The inner block ends the Env before the snapshot and the cleaning, so the store is not still
    // in use by its writer.
    std::unique_ptr<StoreEnv> writing = env();
    ASSERT_TRUE(writing);
    writeStore(std::string(StoreEnv::kStoreName), localStorage(), true, writing.get());
  }
  const auto before = filesIn(store);
  ASSERT_TRUE(before.count("CURRENT")) << "the store was not written";

  std::vector<std::wstring> previewed;
  {
    PreviewPlatform preview(harness.platform);
    previewed = clean(preview.platform);
  }
  EXPECT_EQ(filesIn(store), before) << "the preview changed the store";
  const std::vector<std::wstring> lines = clean(harness.platform);

  EXPECT_EQ(lines, std::vector<std::wstring>{L"-->https://site.example (local storage)"});
  EXPECT_EQ(previewed, lines);
  std::unique_ptr<StoreEnv> reading = env();
  ASSERT_TRUE(reading);
  StoreEntries kept = localStorage();
  // Both the META entry and the data entry contain the site's name, so two of the five go and
  // VERSION and the extension's two remain.
  std::erase_if(kept, [](const auto& entry) { return entry.first.find("site.example") != std::string::npos; });
  EXPECT_EQ(readStore(std::string(StoreEnv::kStoreName), reading.get()), kept);
  // A key deleted from such a store can stay in older tables or logs although reading no longer
  // returns it, so the raw bytes of every file are searched as well.
  for (const auto& [name, bytes] : filesIn(store))
    for (const char* erased : {"site.example", "site-secret"})
      EXPECT_EQ(bytes.find(erased), std::string::npos) << erased << " is still readable in " << name;
  EXPECT_EQ(stores.left, std::vector<std::wstring>{});
}

TEST_F(LevelStoresWin32, AStoreABrowserHoldsIsLeftWholeWithALineToCloseIt) {
  ASSERT_TRUE(profile);
  std::unique_ptr<StoreEnv> browserEnv = env();
  ASSERT_TRUE(browserEnv);
  writeStore(std::string(StoreEnv::kStoreName), localStorage(), true, browserEnv.get());
  // Declared after browserEnv and so destroyed before it: the held store must not outlive the Env
  // it works through.
  const auto browser = holdStore(std::string(StoreEnv::kStoreName), browserEnv.get());
  ASSERT_TRUE(browser);
  const auto before = filesIn(store);

  const std::vector<std::wstring> lines = clean(harness.platform);

  const std::wstring path = profile->path + L"\\Local Storage\\leveldb";
  EXPECT_EQ(lines, std::vector<std::wstring>{L"Close Google Chrome to clean it: " + path + L" is in use"});
  EXPECT_EQ(filesIn(store), before);
  EXPECT_EQ(stores.left, std::vector<std::wstring>{path + L" (in use: close Google Chrome)"});
}

TEST_F(LevelStoresWin32, AFileThatIsALinkOrHasAnotherNameLeavesTheStoreAndWhatItLeadsToWhole) {
  ASSERT_TRUE(profile);
  struct Case {
    const char* name;
    bool needsWine;
    std::function<void()> plant;
  };
  const std::string outside = scratch / "outside";
  // The map is ordered by name, so this is the first table in name order. With no table the name
  // is empty, and the hard link would be tried on the folder itself, which Windows refuses.
  auto firstTable = [&] {
    for (const auto& [name, bytes] : filesIn(store))
      if (name.ends_with(".ldb")) return name;
    return std::string();
  };
  const Case cases[] = {
      {"a table with a second name outside", false,
       [&] { ASSERT_TRUE(CreateHardLinkA(outside.c_str(), (store + "\\" + firstTable()).c_str(), nullptr)); }},
      {"CURRENT a link to a file outside", true,
       [&] {
         ASSERT_TRUE(MoveFileA((store + "\\CURRENT").c_str(), outside.c_str()));
         // The link is resolved from the store's folder: three steps up, past leveldb, Local
         // Storage and Default, lead to the scratch folder where outside lies.
         ASSERT_TRUE(runUnixShell(store, "ln -s ../../../outside CURRENT"));
         ASSERT_TRUE(eventually([&] { return exists(store + "\\CURRENT"); }));
       }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    if (each.needsWine && !underWine()) continue;
    // Clears the store and the outside file left by the previous case; rm removes a link itself,
    // not what it leads to. Away from Wine the result does not matter, because only the first case
    // runs there and its store is still new.
    ASSERT_TRUE(runUnixShell(scratch.path(), "rm -rf 'Default/Local Storage/leveldb'/* outside") || !underWine());
    eventually([&] { return filesIn(store).empty() && !exists(outside); });
    {
      std::unique_ptr<StoreEnv> writing = env();
      ASSERT_TRUE(writing);
      writeStore(std::string(StoreEnv::kStoreName), localStorage(), true, writing.get());
    }
    each.plant();
    // Taken after planting, so the link or second name is part of the state that has to stay.
    const auto before = filesIn(store);
    const std::string outsideBefore = bytesOf(outside);
    // The list lasts for the whole test, so a report from the case before would spoil the count of
    // one below.
    stores.left.clear();

    const std::vector<std::wstring> lines = clean(harness.platform);

    // Unlike a store in use, this one gives the user no line; it is only noted in left, where the
    // check covers the path and the opening bracket but not the wording of the reason.
    EXPECT_EQ(lines, std::vector<std::wstring>{});
    EXPECT_EQ(filesIn(store), before);
    EXPECT_EQ(bytesOf(outside), outsideBefore);
    ASSERT_EQ(stores.left.size(), 1u);
    EXPECT_TRUE(stores.left[0].starts_with(profile->path + L"\\Local Storage\\leveldb ("));
  }
}

}  // namespace
}  // namespace tv

// A browser database on the real files of this prefix, attacked while it is
// cleaned and held by other programs: a side file planted as a link or a
// second name once the clean has looked reaches nothing outside; a file
// another program holds, shares for reading only, or marks read-only meets
// the preview as it meets the clean.
#include <windows.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "cleaners/composed_folder.h"
#include "cleaners/web_database.h"
#include "platform/preview/preview_databases.h"
#include "platform/utf8_text.h"
#include "platform/win32/win32_platform.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/win32/scratch_folder.h"

namespace tv {
namespace {

// The real databases, with what a clean leaves alone noted, and another
// program's move run as the clean opens a database.
class PlantingDatabases : public Win32Databases {
 public:
  // Planting comes right before the real open, so the side file appears after checks made earlier
  // and before SQLite gets the database.
  int openToChange(const DatabasePlace& place, sqlite3** db) override {
    if (plant) plant();
    return Win32Databases::openToChange(place, db);
  }
  // Only notes the item, so a test can compare what was named.
  void leftAlone(const std::wstring& item) override { left.push_back(item); }
  std::function<void()> plant;
  std::vector<std::wstring> left;
};

// Shares reading, writing and deleting, so another open handle with matching rights does not stop
// the read. A file that cannot be opened gives "(none)", which differs from the contents the tests
// expect.
std::string bytesOf(const std::string& path) {
  std::string bytes;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(none)";
  char buffer[65536];
  ::DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

// CREATE_ALWAYS empties a file already there, so a case starts from known bytes whatever the one
// before left.
void writeBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  ::DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<::DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// Opens read-only, so looking at the rows does not change them. A failure gives an empty list,
// which the caller's comparison reports.
std::vector<std::string> urlsIn(const std::string& path) {
  std::vector<std::string> urls;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT url FROM urls ORDER BY id", -1, &statement, nullptr) == SQLITE_OK)
      while (sqlite3_step(statement) == SQLITE_ROW)
        urls.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
  }
  // Needed after a failed open too: SQLite usually hands back a handle even then. Closing or
  // finalizing null does nothing.
  sqlite3_close(db);
  return urls;
}

// The smallest plan that shows a change: one statement lists the addresses, one erases the rows,
// and each is paired with the table it touches.
DatabasePlan historyPlan() {
  DatabasePlan plan;
  plan.file = L"History";
  plan.lines = {{"SELECT url FROM main.urls ORDER BY id", {{"urls", {"url"}}}}};
  plan.erase = {{"DELETE FROM main.urls", {{"urls", {}}}}};
  return plan;
}

struct WebDatabaseWin32 : ::testing::Test {
  // Comes before the paths below, which are built from it in order of declaration.
  ScratchFolder scratch;
  std::string profile = scratch / "Default";
  std::string history = profile + "\\History";
  std::string thesis = scratch / "thesis.txt";
  Win32Platform real;
  PlantingDatabases databases;

  void makeHistory(const char* journalMode) {
    // The profile folder stays from one case to the next, so finding it there is no failure.
    ASSERT_TRUE(CreateDirectoryA(profile.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(history.c_str(), &db), SQLITE_OK);
    // WAL mode is kept in the database file, so the clean's own connection will look for a log
    // beside it; DELETE mode uses a journal instead.
    const std::string sql = std::string("PRAGMA journal_mode=") + journalMode +
                            "; CREATE TABLE urls(id INTEGER PRIMARY KEY, url TEXT);"
                            "INSERT INTO urls VALUES(1,'https://a.example/visited'),(2,'https://c.example/typed');";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  // Cleans the History through `through`: the lines written and what was named.
  std::pair<std::vector<std::wstring>, std::vector<std::wstring>> clean(Databases& through) {
    // Emptied first so that the second result covers this run only. The notes are read from
    // `databases` even when `through` is a preview built on it.
    databases.left.clear();
    CleanerHarness harness(real.registry, real.text, false,
                           {.files = &real.files, .kernel = &real.kernel, .databases = &through});
    const std::optional<ComposedFolder> folder =
        composedFolder(harness.platform, WideFromUtf8(scratch.path()), {L"Default"});
    EXPECT_TRUE(folder);
    if (folder) cleanDatabase(harness.context, L"Google Chrome", *folder, historyPlan());
    return {harness.lines(), databases.left};
  }
};

TEST_F(WebDatabaseWin32, ASideFilePlantedWhileTheCleanRunsReachesNothingOutside) {
  // The symbolic links are made by a Unix shell, which only Wine can start.
  ASSERT_TRUE(underWine());
  struct Case {
    const char* what;
    const char* journalMode;
    const char* side;
    bool hardLink;
  };
  const Case cases[] = {
      {"the journal as a symbolic link", "DELETE", "-journal", false},
      {"the journal as a second name", "DELETE", "-journal", true},
      {"the log as a symbolic link", "WAL", "-wal", false},
      {"the log as a second name", "WAL", "-wal", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(thesis, std::string(50000, 'T'));
    makeHistory(c.journalMode);
    // For the WAL cases this gives History-wal, the name SQLite itself looks for beside History.
    const std::string side = history + c.side;
    // The name must be free, or neither ln -s nor CreateHardLinkA could take it.
    DeleteFileA(side.c_str());
    databases.plant = [&] {
      if (c.hardLink) {
        ASSERT_TRUE(CreateHardLinkA(side.c_str(), thesis.c_str(), nullptr));
      } else {
        // The shell is not waited for, hence the polling below: the database must not be opened
        // before the link is there. The target is relative to Default, so ../thesis.txt is the
        // file in the scratch folder.
        ASSERT_TRUE(runUnixShell(profile, std::string("ln -s ../thesis.txt History") + c.side));
        ASSERT_TRUE(eventually([&] { return exists(side); }));
      }
    };
    const auto [lines, left] = clean(databases);
    // The lambda holds references to this round's locals, so it must not outlive them.
    databases.plant = nullptr;

    // Compared inside EXPECT_TRUE so that a failure does not print 50000 characters.
    EXPECT_TRUE(bytesOf(thesis) == std::string(50000, 'T')) << "a file outside the profile changed";
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(left, std::vector<std::wstring>{WideFromUtf8(history) + L" (History" + WideFromUtf8(c.side) +
                                              L" is not a plain file of its profile)"});
    // The planted name goes (a link from the Unix side, a second name here),
    // so that the database is read without it.
    if (c.hardLink) {
      // Removes this name only; the thesis keeps its own name and its bytes.
      DeleteFileA(side.c_str());
    } else {
      runUnixShell(profile, std::string("rm -f History") + c.side);
      eventually([&] { return !exists(side); });
    }
    EXPECT_EQ(urlsIn(history), (std::vector<std::string>{"https://a.example/visited", "https://c.example/typed"}))
        << "the database was changed though its side file was refused";
    // makeHistory creates the table, which would fail in a database that already has it.
    DeleteFileA(history.c_str());
  }
}

TEST_F(WebDatabaseWin32, AFileOthersHoldMeetsThePreviewAsItMeetsTheClean) {
  struct Case {
    const char* what;
    // Returns the handle to close afterwards, or INVALID_HANDLE_VALUE when nothing is kept open.
    std::function<HANDLE(const std::string&)> hold;  // what holds it meanwhile
    // Left alone by the clean: all but a read-only file, which Wine lets its
    // owner change (Windows does not).
    bool leftAlone = true;
  };
  const Case cases[] = {
      {"held without sharing",
       [](const std::string& path) {
         // With a share mode of 0, further opens for reading or writing fail until the handle is
         // closed.
         return CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
       },
       true},
      {"shared for reading only",
       [](const std::string& path) {
         // Others can still open the file to read, but not to write, so a check that only reads
         // would miss it.
         return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
       },
       true},
      {"a reader's shared lock",
       [](const std::string& path) {
         HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
         OVERLAPPED at{};
         // The 510 bytes run from 0x40000002 up to 0x40000200, far past the end of this small
         // file, which Windows permits. Without LOCKFILE_EXCLUSIVE_LOCK in the flags the lock is a
         // shared one.
         at.Offset = 0x40000002;
         LockFileEx(file, LOCKFILE_FAIL_IMMEDIATELY, 0, 510, 0, &at);
         return file;
       },
       true},
      {"read-only",
       [](const std::string& path) {
         SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
         return INVALID_HANDLE_VALUE;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeHistory("DELETE");
    // Read before the hold begins, since a file held without sharing could not be opened here.
    const std::string before = bytesOf(history);
    const HANDLE held = c.hold(history);
    PreviewDatabases preview(databases);
    // The preview goes first: a clean that succeeds erases the rows the preview has to list.
    const auto previewed = clean(preview);
    const auto cleaned = clean(databases);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    // A read-only file cannot be deleted on Windows, and a History left behind would spoil the
    // next case.
    SetFileAttributesA(history.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Compares both halves of the pair, the lines written and the items named as left alone.
    EXPECT_EQ(previewed, cleaned);
    // Where the system does refuse to change a read-only file, the clean names it, and that case
    // must then meet the same demands as the others.
    if (c.leftAlone || !cleaned.second.empty()) {
      EXPECT_EQ(cleaned.second.size(), 1u) << "the clean should have left it alone";
      EXPECT_TRUE(bytesOf(history) == before) << "left alone, but changed";
    }
    DeleteFileA(history.c_str());
  }
}

}  // namespace
}  // namespace tv

// A browser database's folder changed by another program at the very moment
// SQLite opens, makes or deletes one of its files: an entry of every kind
// planted as the journal or the log, the profile folder itself swapped for a
// link to another folder. The clean and the preview both reach nothing
// outside, wait for nothing, leave the database whole and name it.
#ifdef __linux__
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cleaners/cleaners.h"
#include "platform/preview/preview_databases.h"
#include "platform/standin/database_folder_posix.h"
#include "platform/standin/registry_standin.h"
#include "tests/cleaners/browser_profiles.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// What SQLite does to a file of the folder.
enum class Touch { Look, Open, Make, Remove };

// The folder's files, with a hook run before each time SQLite looks for,
// opens, makes or deletes one: another program's move at that moment.
class PlantingFolder : public DatabaseFolder {
 public:
  using Plant = std::function<void(const std::wstring& name, Touch touch)>;
  PlantingFolder(std::unique_ptr<DatabaseFolder> inner, const Plant& plant) : inner_(std::move(inner)), plant_(plant) {}
  int open(const std::wstring& name, FileAccess access, std::unique_ptr<DatabaseFile>* file) override {
    if (plant_) plant_(name, access == FileAccess::Create ? Touch::Make : Touch::Open);
    return inner_->open(name, access, file);
  }
  int remove(const std::wstring& name) override {
    if (plant_) plant_(name, Touch::Remove);
    return inner_->remove(name);
  }
  bool exists(const std::wstring& name) override {
    if (plant_) plant_(name, Touch::Look);
    return inner_->exists(name);
  }

 private:
  std::unique_ptr<DatabaseFolder> inner_;
  const Plant& plant_;
};

// Every database of the run in the one host folder the test gives, reached
// through a planting folder; what is left alone noted.
class PlantingDatabases : public Databases {
 public:
  explicit PlantingDatabases(fs::path folder) : folder_(std::move(folder)) {}
  int openToChange(const DatabasePlace& place, sqlite3** db) override {
    return openCheckedDatabase(folder(), place, nullptr, db);
  }
  int openChangesAside(const DatabasePlace& place, ChangesAside& aside, sqlite3** db) override {
    return openCheckedDatabase(folder(), place, &aside, db);
  }
  void leftAlone(const std::wstring& item) override { left.push_back(item); }
  void expectGone(const DatabasePlace&, const std::string&) override {}

  PlantingFolder::Plant plant;
  std::vector<std::wstring> left;

 private:
  std::unique_ptr<DatabaseFolder> folder() {
    return std::make_unique<PlantingFolder>(std::make_unique<PosixDatabaseFolder>(folder_, fs::canonical(folder_)),
                                            plant);
  }
  fs::path folder_;
};

constexpr const char* kVisited = "https://a.example/visited";
const std::wstring kHistory = L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\History";

struct WebDatabaseRaces : ::testing::Test {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files{text};
  StandinRegistry registry;
  fs::path me = drive.root() / "users" / "me";
  fs::path profile = me / "AppData" / "Local" / "Google" / "Chrome" / "User Data" / "Default";
  fs::path documents = me / "Documents";
  fs::path thesis = documents / "thesis.txt";
  PlantingDatabases databases{profile};

  WebDatabaseRaces() {
    files.mapDrive('C', drive.root());
    for (const char* folder : {"windows", "Program Files"}) fs::create_directories(drive.root() / folder);
    writeFile(thesis, std::string(100000, 'T'));
  }

  void history(const std::string& journalMode) {
    fs::remove_all(profile);
    inDatabase(profile / "History", "PRAGMA journal_mode=" + journalMode + ";" + kChromiumHistorySchema +
                                        "INSERT INTO urls VALUES(1,'" + kVisited +
                                        "','A',3,0,1,0);"
                                        "INSERT INTO visits VALUES(1,1,1,0,0);");
  }

  // The history cleaned, or previewed, through `databases`: the status lines.
  std::vector<std::wstring> clean(bool preview) {
    databases.left.clear();
    PreviewDatabases previewed(databases);
    CleanerHarness harness{registry,
                           text,
                           false,
                           {.files = &files, .databases = preview ? static_cast<Databases*>(&previewed) : &databases}};
    WebHistory(harness.context);
    return harness.lines();
  }

  // Entries of every kind that is no plain file of the profile, each made at
  // the path it is given.
  struct Planted {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  std::vector<Planted> plantedEntries() {
    return {
        {"a symbolic link to a file outside", [this](const fs::path& at) { fs::create_symlink(thesis, at); }},
        {"a second name of a file outside", [this](const fs::path& at) { fs::create_hard_link(thesis, at); }},
        {"a link to nothing", [this](const fs::path& at) { fs::create_symlink(documents / "nothing", at); }},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
    };
  }

  bool named(const std::wstring& why) const {
    return std::find(databases.left.begin(), databases.left.end(), kHistory + L" (" + why + L")") !=
           databases.left.end();
  }
};

// An entry that is no plain file of the profile planted as the journal or the
// log before the database is opened, or just as SQLite makes that file.
TEST_F(WebDatabaseRaces, AnEntryOfEveryKindPlantedAsASideFileIsRefusedWithoutWaiting) {
  const std::vector<Planted> entries = plantedEntries();
  struct Side {
    const char* journalMode;
    const char* name;
  };
  const Side sides[] = {{"DELETE", "History-journal"}, {"WAL", "History-wal"}};
  // The preview makes no file: its entries are planted before it opens.
  const std::pair<bool, bool> runs[] = {{false, false}, {false, true}, {true, false}};
  for (const std::pair<bool, bool>& run : runs)
    for (const Side& side : sides)
      for (const Planted& entry : entries) {
        const bool preview = run.first, asMade = run.second;
        SCOPED_TRACE(std::string(preview ? "preview, " : "clean, ") + side.name + " as " + entry.what +
                     (asMade ? ", as it is made" : ", before the database opens"));
        history(side.journalMode);
        const std::string before = bytesOf(profile / "History"), thesisBefore = bytesOf(thesis);
        const fs::path at = profile / side.name;
        const std::wstring wide(side.name, side.name + std::strlen(side.name));
        bool planted = false;
        databases.plant = [&](const std::wstring& name, Touch touch) {
          if (planted || (asMade && (name != wide || touch != Touch::Make))) return;
          entry.make(at);
          planted = true;
        };
        const std::vector<std::wstring> lines = clean(preview);
        databases.plant = nullptr;

        EXPECT_TRUE(planted);
        EXPECT_EQ(bytesOf(thesis), thesisBefore);
        EXPECT_TRUE(fs::exists(thesis));
        EXPECT_TRUE(lines.empty());
        EXPECT_TRUE(named(wide + L" is not a plain file of its profile"));
        fs::remove(at);
        EXPECT_EQ(bytesOf(profile / "History"), before) << "the database was changed though its side file was refused";
      }
}

// The log's shared index is never opened (the database is held alone, its
// index kept in memory): whatever takes that name stays as it is, and the
// clean goes on.
TEST_F(WebDatabaseRaces, AnEntryPlantedAsTheSharedIndexIsNeverReached) {
  for (const Planted& entry : plantedEntries()) {
    SCOPED_TRACE(entry.what);
    history("WAL");
    const std::string thesisBefore = bytesOf(thesis);
    const fs::path at = profile / "History-shm";
    fs::remove(at);
    entry.make(at);
    const std::vector<std::wstring> lines = clean(false);

    EXPECT_EQ(bytesOf(thesis), thesisBefore);
    EXPECT_TRUE(fs::exists(fs::symlink_status(at)));
    EXPECT_EQ(lines, std::vector<std::wstring>{L"-->https://a.example/visited"});
    EXPECT_EQ(databases.left, std::vector<std::wstring>{});
    fs::remove(at);  // before SQLite's own index would be made there
    EXPECT_EQ(rowsIn(profile / "History", "SELECT count(*) FROM urls"), std::vector<std::string>{"0"});
  }
}

// The profile folder moved away and a link to another folder put in its
// place once the database is open, just before SQLite makes its journal or
// deletes its log: nothing is made, changed or deleted in that other folder.
TEST_F(WebDatabaseRaces, AProfileFolderSwappedForALinkLeadsNoFileOperationOutside) {
  struct Case {
    const char* journalMode;
    const char* name;
    Touch touch;
  };
  const Case cases[] = {
      {"DELETE", "History-journal", Touch::Make},
      {"WAL", "History-wal", Touch::Remove},
  };
  const fs::path moved = profile.parent_path() / "Default moved";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    history(c.journalMode);
    // The other folder holds a file of the log's name, to be deleted by mistake.
    writeFile(documents / "History-wal", "the user's own file");
    const fs::file_time_type stamp = fs::last_write_time(documents) - std::chrono::hours(24 * 365);
    fs::last_write_time(documents, stamp);
    const std::wstring wide(c.name, c.name + std::strlen(c.name));
    bool swapped = false;
    databases.plant = [&](const std::wstring& name, Touch touch) {
      if (swapped || name != wide || touch != c.touch) return;
      fs::rename(profile, moved);
      fs::create_directory_symlink(documents, profile);
      swapped = true;
    };
    const std::vector<std::wstring> lines = clean(false);
    databases.plant = nullptr;
    ASSERT_TRUE(swapped);
    fs::remove(profile);
    fs::rename(moved, profile);

    EXPECT_EQ(fs::last_write_time(documents), stamp) << "an entry was made or deleted in the other folder";
    EXPECT_EQ(bytesOf(documents / "History-wal"), "the user's own file");
    EXPECT_FALSE(fs::exists(documents / "History-journal"));
    // Cleaned before the swap showed, or left whole and named.
    const std::vector<std::string> urls = rowsIn(profile / "History", "SELECT url FROM urls");
    if (urls.empty()) {
      EXPECT_EQ(lines, std::vector<std::wstring>{L"-->https://a.example/visited"});
    } else {
      EXPECT_EQ(urls, std::vector<std::string>{kVisited});
      EXPECT_TRUE(lines.empty());
      EXPECT_TRUE(named(wide + L" is not a plain file of its profile"));
    }
  }
}

}  // namespace
}  // namespace tv
#endif

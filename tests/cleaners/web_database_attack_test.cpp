// A browser database attacked while it is cleaned, or by what its file
// stores: a side file planted as a link once the clean has looked, a schema
// whose constraints, foreign keys or generated columns would turn a
// statement against the user. Nothing outside changes, no bookmark loses its
// page, and a database that cannot be cleaned as meant stays whole and named.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "cleaners/cleaners.h"
#include "platform/standin/databases_standin.h"
#include "platform/standin/registry_standin.h"
#include "tests/cleaners/browser_profiles.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// The stand-in's databases, with what a clean leaves alone noted, and a
// hook run as the clean opens a database: another program's move between
// the clean's look at the folder and SQLite's first use of a side file.
class PlantingDatabases : public StandinDatabases {
 public:
  using StandinDatabases::StandinDatabases;
  // The hook runs before the real open, so the planted name is in place before SQLite can create a
  // side file of its own. It runs at each open, not just the first, and the result of the real
  // open is handed back unchanged.
  int openToChange(const DatabasePlace& place, sqlite3** db) override {
    if (plant) plant();
    return StandinDatabases::openToChange(place, db);
  }
  void leftAlone(const std::wstring& item) override { left.push_back(item); }
  // Empty unless a test sets it. The hook set below captures that test's locals by reference, so
  // it has to be cleared before they go out of scope.
  std::function<void()> plant;
  std::vector<std::wstring> left;
};

constexpr const char* kBookmarked = "https://b.example/bookmarked";

struct WebDatabaseAttacks : ::testing::Test {
  // Declared in the order they depend on one another: text before files, both before databases,
  // and these before the harness that points to them.
  ScratchDrive drive;
  StandinText text;
  StandinFiles files{text};
  PlantingDatabases databases{files, text};
  StandinRegistry registry;
  CleanerHarness harness{registry, text, false, {.files = &files, .databases = &databases}};
  fs::path me = drive.root() / "users" / "me";
  fs::path profile = me / "AppData" / "Local" / "Google" / "Chrome" / "User Data" / "Default";
  fs::path firefox = me / "AppData" / "Roaming" / "Mozilla" / "Firefox";
  // Has to agree with the Path that firefoxPlaces writes into profiles.ini, or the clean would
  // look in another folder.
  fs::path places = firefox / "Profiles" / "x.default" / "places.sqlite";
  fs::path thesis = me / "Documents" / "thesis.txt";
  // The Windows spelling of History in `profile`, for comparison with the names the clean reports;
  // a change to one needs the same change to the other.
  const std::wstring historyPath = L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\History";

  WebDatabaseAttacks() {
    files.mapDrive('C', drive.root());
    for (const char* folder : {"windows", "Program Files"}) fs::create_directories(drive.root() / folder);
    // The file the planted links lead to. Its content is known and long, so a write or a cut made
    // through a link shows in a comparison of the bytes.
    writeFile(thesis, std::string(100000, 'T'));
  }

  void chromiumHistory(const std::string& pragma = "") {
    inDatabase(profile / "History", pragma + kChromiumHistorySchema +
                                        "INSERT INTO urls VALUES(1,'https://a.example/visited','A',3,0,1,0),(2,'" +
                                        kBookmarked +
                                        "','B',1,0,2,0);"
                                        "INSERT INTO visits VALUES(1,1,1,0,0),(2,2,2,0,0);");
    writeFile(profile / "Bookmarks",
              std::string(R"({"roots":{"other":{"children":[{"type":"url","url":")") + kBookmarked + R"("}]}}})");
  }

  void firefoxPlaces(const std::string& schema, const std::string& rows) {
    writeFile(firefox / "profiles.ini", "[Profile0]\nIsRelative=1\nPath=Profiles/x.default\n");
    inDatabase(places, schema + rows);
  }
};

TEST_F(WebDatabaseAttacks, ASideFilePlantedAsALinkWhileTheCleanRunsReachesNothingOutside) {
  if (!hostMakesLinks(drive.root())) GTEST_SKIP() << "this host makes no links (the real files' tests plant them)";
  struct Case {
    const char* what;
    const char* journalMode;
    const char* side;
    // The two kinds need different checks: a symbolic link shows by its type, while a hard link
    // looks like a plain file and differs in having a link count above one.
    bool hardLink;
  };
  // The side file has to suit the journal mode, since SQLite uses -journal when rolling back from
  // a journal and -wal when writing to a log.
  const Case cases[] = {
      {"the journal as a symbolic link", "DELETE", "-journal", false},
      {"the journal as a second name", "DELETE", "-journal", true},
      {"the log as a symbolic link", "WAL", "-wal", false},
      {"the log as a second name", "WAL", "-wal", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(profile);
    chromiumHistory("PRAGMA journal_mode=" + std::string(c.journalMode) + ";");
    databases.left.clear();
    harness.status.clear();
    const fs::path side = profile / (std::string("History") + c.side);
    // The name has to be free, because create_symlink and create_hard_link throw when it is
    // already taken.
    fs::remove(side);
    const std::string thesisBefore = bytesOf(thesis);
    databases.plant = [&] {
      if (c.hardLink)
        fs::create_hard_link(thesis, side);
      else
        fs::create_symlink(thesis, side);
    };
    WebHistory(harness.context);
    databases.plant = nullptr;

    EXPECT_EQ(bytesOf(thesis), thesisBefore) << "a file outside the profile changed";
    EXPECT_TRUE(fs::exists(thesis));
    fs::remove(side);  // the planted name goes, so the database is read without it
    EXPECT_EQ(rowsIn(profile / "History", "SELECT url FROM urls ORDER BY id"),
              (std::vector<std::string>{"https://a.example/visited", kBookmarked}))
        << "the database was changed though its side file was refused";
    EXPECT_TRUE(harness.lines().empty());
    // The suffix is plain ASCII, so it can be widened character by character. For "-wal" the text
    // ends in "(History-wal is not a plain file of its profile)".
    const std::wstring named = historyPath + L" (History" + std::wstring(c.side, c.side + std::strlen(c.side)) +
                               L" is not a plain file of its profile)";
    // Looks for the name anywhere in the list, so the clean may note other things as well.
    EXPECT_NE(std::find(databases.left.begin(), databases.left.end(), named), databases.left.end());
  }
}

// Each schema brings something that would change what a statement does:
// the file is cleaned exactly as meant, or left whole and named; every
// bookmark keeps its page either way.
TEST_F(WebDatabaseAttacks, WhatTheSchemaStoresNeverTurnsAStatementAgainstTheBookmarks) {
  const std::string placesTable =
      "CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR,"
      " visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL,"
      " frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER%s, guid TEXT, url_hash INTEGER DEFAULT 0 NOT "
      "NULL, origin_id INTEGER REFERENCES moz_origins(id), recalc_frecency INTEGER NOT NULL DEFAULT 0%s);";
  // Fills the two %s marks from left to right: the first follows the type of last_visit_date, the
  // second comes before the closing bracket of the table. Each find takes the first mark still
  // left, so `lastVisit` must not contain one itself. " NOT NULL ON CONFLICT REPLACE DEFAULT 42"
  // thus becomes part of the date column.
  auto placesWith = [&](const std::string& lastVisit, const std::string& tail) {
    std::string table = placesTable;
    table.replace(table.find("%s"), 2, lastVisit);
    table.replace(table.find("%s"), 2, tail);
    return table;
  };
  const std::string rest =
      "CREATE TABLE moz_origins(id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL, frecency INTEGER "
      "NOT NULL);"
      "CREATE TABLE moz_historyvisits(id INTEGER PRIMARY KEY, from_visit INTEGER, place_id INTEGER, visit_date "
      "INTEGER, visit_type INTEGER);"
      "CREATE TABLE moz_inputhistory(place_id INTEGER NOT NULL, input LONGVARCHAR NOT NULL, use_count INTEGER,"
      " PRIMARY KEY (place_id, input));"
      "CREATE TABLE moz_bookmarks(id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER,"
      " position INTEGER, title LONGVARCHAR, guid TEXT);"
      "CREATE TABLE moz_annos(id INTEGER PRIMARY KEY, place_id INTEGER NOT NULL, anno_attribute_id INTEGER,"
      " content LONGVARCHAR);";
  // Seven places, five of them bookmarked, each visited.
  std::string rows = "INSERT INTO moz_origins VALUES(1,'https://','a.example',1);";
  // Place n gets visit count n, typed n % 2 and date n000, so the pairs (1,1), (2,0), (3,1) and so
  // on are all different and the unique constraints accept the rows. Once the five bookmarked
  // counts are 0, at most two different pairs are left if typed keeps its values, and the
  // constraint is hit.
  for (int id = 1; id <= 7; ++id) {
    const std::string n = std::to_string(id);
    // The columns are named because some cases add one to the table, and a plain VALUES list would
    // then no longer fit.
    rows += "INSERT INTO moz_places(id,url,title,rev_host,visit_count,typed,last_visit_date,guid,origin_id) VALUES(" +
            n + ",'https://a.example/" + n + "','T','elpmaxe.a.'," + n + "," + std::to_string(id % 2) + "," + n +
            "000,'g" + n + "',1);";
    rows += "INSERT INTO moz_historyvisits VALUES(" + n + ",0," + n + "," + n + "000,1);";
    if (id <= 5) rows += "INSERT INTO moz_bookmarks VALUES(" + n + ",1," + n + ",0,0,'B','b" + n + "');";
  }
  struct Case {
    const char* what;
    std::string schema;
    // Run after the rows. The cascade case needs this, as its column points to visits that do not
    // exist until the rows are in.
    std::string after = "";
  };
  // With REPLACE, a clash during the reset deletes the row already there, which may be a
  // bookmarked page; with IGNORE the reset of a row is silently skipped. The check fails for ids 1
  // to 5, exactly the bookmarked ones, once their count is 0. In the cascade case, deleting visit
  // n would take place n along if foreign keys are enforced.
  const Case cases[] = {
      {"counters unique, a conflict replaced",
       placesWith("", ", UNIQUE(visit_count, typed) ON CONFLICT REPLACE") + rest},
      {"a date that may not be empty, replaced by a default",
       placesWith(" NOT NULL ON CONFLICT REPLACE DEFAULT 42", "") + rest},
      {"places deleted with the visits they point to",
       placesWith("", ", last_visit INTEGER REFERENCES moz_historyvisits(id) ON DELETE CASCADE") + rest,
       "UPDATE moz_places SET last_visit = id;"},
      {"a stored column computed from the counters, unique",
       placesWith("",
                  ", visited INTEGER GENERATED ALWAYS AS (visit_count * 10 + typed) STORED UNIQUE ON CONFLICT "
                  "REPLACE") +
           rest},
      {"a unique index on an expression of the counters",
       placesWith("", "") + rest + "CREATE UNIQUE INDEX counted ON moz_places(visit_count + typed * 1000);"},
      {"counters unique, a conflict ignored", placesWith("", ", UNIQUE(visit_count, typed) ON CONFLICT IGNORE") + rest},
      {"counters unique, a conflict rolling back",
       placesWith("", ", UNIQUE(visit_count, typed) ON CONFLICT ROLLBACK") + rest},
      {"a check the reset breaks", placesWith("", ", CHECK (visit_count > 0 OR id > 5)") + rest},
      {"places without row ids, counted from their own key",
       std::regex_replace(placesWith("", ""), std::regex("\\);$"), ") WITHOUT ROWID;") + rest},
      {"places numbered by AUTOINCREMENT",
       std::regex_replace(placesWith("", ""), std::regex("id INTEGER PRIMARY KEY"),
                          "id INTEGER PRIMARY KEY AUTOINCREMENT", std::regex_constants::format_first_only) +
           rest},
      {"bookmarks naming their pages by text",
       placesWith("", "") + std::regex_replace(rest, std::regex("fk INTEGER"), "fk TEXT")},
      {"places as a view over another table",
       std::regex_replace(placesWith("", ""), std::regex("TABLE moz_places\\("), "TABLE moz_places_kept(") +
           "CREATE VIEW moz_places AS SELECT * FROM moz_places_kept;"
           "CREATE TRIGGER planted INSTEAD OF INSERT ON moz_places BEGIN INSERT INTO moz_places_kept(id, url, title,"
           " rev_host, visit_count, typed, last_visit_date, guid, origin_id) VALUES(NEW.id, NEW.url, NEW.title,"
           " NEW.rev_host, NEW.visit_count, NEW.typed, NEW.last_visit_date, NEW.guid, NEW.origin_id); END;" +
           rest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(firefox);
    firefoxPlaces(c.schema, rows + c.after);
    databases.left.clear();
    harness.status.clear();
    const std::string before = bytesOf(places);
    WebHistory(harness.context);

    EXPECT_EQ(rowsIn(places,
                     "SELECT count(*) FROM moz_bookmarks b WHERE NOT EXISTS "
                     "(SELECT 1 FROM moz_places p WHERE p.id = b.fk AND p.url = 'https://a.example/' || b.fk)"),
              std::vector<std::string>{"0"})
        << "a bookmark lost its page";
    // The database itself tells which outcome to check: no visits left means it was cleaned,
    // anything else means it must be untouched. A clean that stopped halfway fails one branch or
    // the other.
    const std::vector<std::string> visits = rowsIn(places, "SELECT count(*) FROM moz_historyvisits");
    if (visits == std::vector<std::string>{"0"}) {
      // Cleaned: exactly the two places not bookmarked went, the rest reset.
      EXPECT_EQ(rowsIn(places, "SELECT id FROM moz_places ORDER BY id"),
                (std::vector<std::string>{"1", "2", "3", "4", "5"}));
      // A date of NULL passes, since NULL > 0 is not true in SQL. The default of 42 from the
      // second case would be counted and fail.
      EXPECT_EQ(rowsIn(places, "SELECT count(*) FROM moz_places WHERE visit_count > 0 OR last_visit_date > 0"),
                std::vector<std::string>{"0"});
      EXPECT_TRUE(databases.left.empty());
    } else {
      EXPECT_EQ(bytesOf(places), before) << "left alone, but not whole";
      EXPECT_TRUE(harness.lines().empty());
      // ASSERT keeps element 0 from being read in an empty list. The path is compared up to the
      // bracket, because the reason may differ from case to case.
      ASSERT_EQ(databases.left.size(), 1u);
      EXPECT_TRUE(databases.left[0].starts_with(
          L"C:\\users\\me\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\x.default\\places.sqlite ("));
    }
  }
}

}  // namespace
}  // namespace tv

// Today's browsers on the stand-in: their databases cleaned exactly (what
// goes, what stays, no erased byte left in any file of the profile), left
// whole and named when they cannot be cleaned safely, and nothing reached
// through a link or outside the browsers' folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "cleaners/cleaners.h"
#include "cleaners/web_profiles.h"
#include "platform/standin/databases_standin.h"
#include "platform/standin/registry_standin.h"
#include "tests/cleaners/browser_profiles.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// The stand-in's databases, with what a clean leaves alone noted.
class NotingDatabases : public StandinDatabases {
 public:
  using StandinDatabases::StandinDatabases;
  // Keeps the order of the reports and any repeats, so a comparison with the whole list also
  // catches an item named twice.
  void leftAlone(const std::wstring& item) override { left.push_back(item); }
  // Lives as long as the fixture, so a test that runs several cases has to clear it before each
  // one.
  std::vector<std::wstring> left;
};

// One address for both sides: it is written into the bookmarks and into row 2 of the history, and
// that match is what sets the page to be kept apart from the ones to be erased.
constexpr const char* kBookmarked = "https://b.example/bookmarked-page";

// `url` goes into the JSON as it is, with no escaping, so it must hold no quote or backslash. The
// first raw string ends just after the opening quote of the value, and the second begins with the
// closing one.
std::string chromiumBookmarks(const std::string& url) {
  return R"({"checksum":"x","roots":{"bookmark_bar":{"children":[{"name":"B","type":"url","url":")" + url +
         R"("}],"name":"Bookmarks bar","type":"folder"},"other":{"children":[],"type":"folder"}},"version":1})";
}

// A History with three visited addresses (one bookmarked), a search and a download.
std::string chromiumHistoryRows(const std::string& tag) {
  return "INSERT INTO urls VALUES(1,'https://a.example/" + tag +
         "-visited','A',3,0,13300000000000000,0);"
         "INSERT INTO urls VALUES(2,'" +
         kBookmarked +
         "','B',2,0,13300000000000001,0);"
         "INSERT INTO urls VALUES(3,'https://c.example/" +
         tag +
         "-typed','C',1,1,13300000000000002,0);"
         "INSERT INTO visits VALUES(1,1,13300000000000000,0,805306368),(2,2,13300000000000001,0,0),"
         "(3,3,13300000000000002,0,1);"
         "INSERT INTO keyword_search_terms VALUES(2,1,'" +
         tag + "-search','" + tag +
         "-search');"
         "INSERT INTO downloads VALUES(1,'g','C:\\users\\me\\Downloads\\f.zip','https://d.example/');"
         "INSERT INTO downloads_url_chains VALUES(1,0,'https://d.example/" +
         tag +
         "-download');"
         "INSERT INTO segments VALUES(1,'http://a.example/',1);"
         "INSERT INTO segment_usage VALUES(1,1,13300000000000000,3);";
}

// The order of the members matters, because C++ builds them as declared: files takes text,
// databases takes files and text, and the harness takes the addresses of files and databases. The
// paths are built from the root of drive, so they come after it.
struct WebBrowsers : ::testing::Test {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files{text};
  NotingDatabases databases{files, text};
  StandinRegistry registry;
  CleanerHarness harness{registry, text, false, {.files = &files, .databases = &databases}};
  fs::path me = drive.root() / "users" / "me";
  fs::path chrome = me / "AppData" / "Local" / "Google" / "Chrome" / "User Data";
  fs::path firefox = me / "AppData" / "Roaming" / "Mozilla" / "Firefox";

  WebBrowsers() {
    files.mapDrive('C', drive.root());
    for (const char* folder : {"windows", "Program Files", "users/me/Documents"})
      fs::create_directories(drive.root() / folder);
  }

  // Local State is not written here, so a profile made by this alone has to be found by its
  // folder. A second call for the same name would run the schema over an existing database, so a
  // test that reuses a name clears the folder first.
  fs::path chromeProfile(const fs::path& name, const std::string& tag = "chrome") {
    const fs::path profile = chrome / name;
    inDatabase(profile / "History", std::string(kChromiumHistorySchema) + chromiumHistoryRows(tag));
    writeFile(profile / "Bookmarks", chromiumBookmarks(kBookmarked));
    return profile;
  }

  // A Firefox profile listed in profiles.ini by `path` (relative or not).
  fs::path firefoxProfile(const fs::path& profile, const std::string& iniPath, bool relative,
                          const std::string& tag = "firefox") {
    // `profile` says where the database is written and `iniPath` what the browser's own list says;
    // nothing here checks that the two agree. One test relies on that to build its rows in one
    // folder while the list names another.
    writeFile(firefox / "profiles.ini", "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\nIsRelative=" +
                                            std::string(relative ? "1" : "0") + "\nPath=" + iniPath + "\nDefault=1\n");
    // Place 1 has the tag in its address, its typed input and its download note. Place 2 is the
    // page of bookmark 2, whose third value is 2; bookmark 1 has NULL there and is that bookmark's
    // parent. Each place has an origin of its own, so the loss of a.example and the survival of
    // b.example can be told apart.
    inDatabase(profile / "places.sqlite",
               std::string(kFirefoxPlacesSchema) +
                   "INSERT INTO moz_origins VALUES(1,'https://','a.example',1),(2,'https://','b.example',1);"
                   "INSERT INTO moz_places VALUES(1,'https://a.example/" +
                   tag +
                   "-visited','A','elpmaxe.a.',2,0,1,100,1700000000000000,'g1',1,1,0);"
                   "INSERT INTO moz_places VALUES(2,'" +
                   kBookmarked +
                   "','B','elpmaxe.b.',1,0,0,100,1700000000000001,'g2',2,2,0);"
                   "INSERT INTO moz_historyvisits VALUES(1,0,1,1700000000000000,1),(2,0,2,1700000000000001,1);"
                   "INSERT INTO moz_inputhistory VALUES(1,'" +
                   tag +
                   "-typed',1.0);"
                   "INSERT INTO moz_bookmarks VALUES(1,2,NULL,0,0,'',  'root________'),"
                   "(2,1,2,1,0,'B','bookmark0001');"
                   "INSERT INTO moz_annos VALUES(1,1,1,'file:///C:/users/me/Downloads/" +
                   tag + "-download.zip');");
    return profile;
  }

  // Sorting a copy lets a test fix which lines appear, and how often, without fixing the order in
  // which profiles and tables are cleaned. Expected lists must then be in code order: "-" (0x2D)
  // comes before "C" (0x43), so removal lines precede one that starts with "Close".
  std::vector<std::wstring> sortedLines() {
    std::vector<std::wstring> lines = harness.lines();
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

TEST_F(WebBrowsers, ChromiumHistoryGoesAndABookmarkedPageStaysWithItsCountersReset) {
  const fs::path profile = chromeProfile("Default");
  const std::string bookmarks = bytesOf(profile / "Bookmarks");
  WebHistory(harness.context);

  // Pages 1 and 3 and the download's address get a line each. The bookmarked page gets none
  // because its row stays, and the search gets none although its row goes.
  EXPECT_EQ(sortedLines(),
            (std::vector<std::wstring>{L"-->https://a.example/chrome-visited", L"-->https://c.example/chrome-typed",
                                       L"-->https://d.example/chrome-download"}));
  // Three columns are run together after the blank: visit_count, typed_count and last_visit_time,
  // each 0, give " 000". The row began as 2, 0 and 13300000000000001, so an untouched one would
  // end in " 2013300000000000001".
  EXPECT_EQ(rowsIn(profile / "History", "SELECT url || ' ' || visit_count || typed_count || last_visit_time FROM urls"),
            (std::vector<std::string>{std::string(kBookmarked) + " 000"}));
  for (const char* table : {"visits", "keyword_search_terms", "downloads", "downloads_url_chains", "segments"})
    EXPECT_EQ(rowsIn(profile / "History", std::string("SELECT count(*) FROM ") + table), std::vector<std::string>{"0"})
        << table;
  // Empty tables do not prove this, because SQLite can leave a deleted row's bytes in free pages
  // or in a side file. The search is therefore for the words themselves in the files under the
  // browser's folder.
  for (const char* erased : {"chrome-visited", "chrome-typed", "chrome-download", "chrome-search"})
    EXPECT_EQ(filesHolding(chrome, erased), std::vector<std::string>{}) << erased << " is still readable";
  EXPECT_EQ(bytesOf(profile / "Bookmarks"), bookmarks);
  EXPECT_TRUE(databases.left.empty());
  // SQLite may finish with a side file by deleting it or by cutting it to nothing, so either
  // passes; one with content could still carry old pages.
  for (const char* side : {"History-journal", "History-wal", "History-shm"})
    EXPECT_TRUE(!fs::exists(profile / side) || fs::file_size(profile / side) == 0) << side;
}

TEST_F(WebBrowsers, FirefoxHistoryLeftInTheLogOfAKilledBrowserGoesAndItsBookmarkStays) {
  // Written as a browser that was killed leaves it: the rows only in the write-ahead log.
  const fs::path made = drive.root() / "made";
  // WAL mode is recorded in the database file itself, so the connection opened next writes to a
  // log without asking for it.
  inDatabase(made / "places.sqlite", "PRAGMA journal_mode=WAL; " + std::string(kFirefoxPlacesSchema));
  sqlite3* running = nullptr;
  ASSERT_EQ(sqlite3_open((made / "places.sqlite").string().c_str(), &running), SQLITE_OK);
  // With automatic checkpoints off, the rows copied in below stay in the log instead of being
  // moved into places.sqlite.
  sqlite3_exec(running, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
  const fs::path profile = firefox / "Profiles" / "abc.default-esr";
  // The rows are built in a database of their own, while profiles.ini already names the real
  // profile folder, which is filled later from the two copied files.
  firefoxProfile(made / "rows", "Profiles/abc.default-esr", true);
  // SELECT * pairs columns by position, which works because both databases are made from
  // kFirefoxPlacesSchema.
  const std::string copyRows = "ATTACH '" + (made / "rows" / "places.sqlite").string() + "' AS rows; " +
                               "INSERT INTO main.moz_origins SELECT * FROM rows.moz_origins;"
                               "INSERT INTO main.moz_places SELECT * FROM rows.moz_places;"
                               "INSERT INTO main.moz_historyvisits SELECT * FROM rows.moz_historyvisits;"
                               "INSERT INTO main.moz_inputhistory SELECT * FROM rows.moz_inputhistory;"
                               "INSERT INTO main.moz_bookmarks SELECT * FROM rows.moz_bookmarks;"
                               "INSERT INTO main.moz_annos SELECT * FROM rows.moz_annos; DETACH rows;";
  ASSERT_EQ(sqlite3_exec(running, copyRows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  fs::create_directories(profile);
  // Both files must be copied while the connection is still open: when the last connection closes,
  // SQLite writes the log into the database and deletes it. The -shm file is not needed, since
  // SQLite rebuilds it from the log.
  fs::copy_file(made / "places.sqlite", profile / "places.sqlite");
  fs::copy_file(made / "places.sqlite-wal", profile / "places.sqlite-wal");
  sqlite3_close(running);
  // Guards the set-up: if the rows had not come along with the log, the search for erased words at
  // the end would pass with nothing to erase.
  ASSERT_FALSE(filesHolding(profile, "firefox-visited").empty()) << "the log holds the visit";

  WebHistory(harness.context);
  EXPECT_EQ(harness.lines(), std::vector<std::wstring>{L"-->https://a.example/firefox-visited"});
  // " 0-1" reads as visit count 0, "-" for a date that is now NULL, and recalc_frecency 1; the row
  // began with 1, a date and 0. Without ifnull the NULL would turn the whole joined text into
  // NULL.
  EXPECT_EQ(rowsIn(profile / "places.sqlite",
                   "SELECT url || ' ' || visit_count || ifnull(last_visit_date, '-') "
                   "|| recalc_frecency FROM moz_places"),
            (std::vector<std::string>{std::string(kBookmarked) + " 0-1"}));
  EXPECT_EQ(rowsIn(profile / "places.sqlite", "SELECT count(*) FROM moz_bookmarks"), std::vector<std::string>{"2"});
  // Place 1 was the sole user of a.example's origin, so that origin goes with it, while b.example
  // still has its bookmarked page.
  EXPECT_EQ(rowsIn(profile / "places.sqlite", "SELECT host FROM moz_origins"), std::vector<std::string>{"b.example"});
  // The search covers the browser's folder. "made" lies outside it at the drive's root, so its own
  // copies of these words do not count.
  for (const char* erased : {"firefox-visited", "firefox-typed", "firefox-download"})
    EXPECT_EQ(filesHolding(firefox, erased), std::vector<std::string>{}) << erased << " is still readable";
}

// A database whose layout is not the one the cleaner knows, or that is not a
// database at all, stays byte for byte and is named; added tables and
// columns are no obstacle.
TEST_F(WebBrowsers, SchemaDriftAndDamageLeaveTheDatabaseWholeOrAreNoObstacle) {
  struct Case {
    const char* name;
    std::string sql;  // run after the usual rows
    bool cleaned;
  };
  // The first two cases take away something the clean needs, and the last two add something. The
  // trigger would empty urls as soon as a visit is deleted, so a clean that let it run would lose
  // the bookmarked page too.
  const Case cases[] = {
      {"a column missing", "ALTER TABLE urls DROP COLUMN typed_count;", false},
      {"a table missing", "DROP TABLE keyword_search_terms;", false},
      {"a table and a column added", "CREATE TABLE novel(url TEXT); ALTER TABLE urls ADD COLUMN novel TEXT;", true},
      {"its own trigger that would take the bookmarked page",
       "CREATE TRIGGER keep_nothing AFTER DELETE ON visits BEGIN DELETE FROM urls; END;", true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // The cases share one fixture, so the database, the names and the lines of the case before
    // must all go, or they would count towards this one.
    fs::remove_all(chrome);
    databases.left.clear();
    harness.status.clear();
    const fs::path profile = chromeProfile("Default");
    inDatabase(profile / "History", each.sql);
    // Taken after the case's SQL has run, so that the comparison is with the altered database and
    // not with the usual one.
    const std::string before = bytesOf(profile / "History");
    WebHistory(harness.context);
    if (each.cleaned) {
      EXPECT_EQ(harness.lines().size(), 3u);
      EXPECT_EQ(rowsIn(profile / "History", "SELECT url FROM urls"), std::vector<std::string>{kBookmarked});
      EXPECT_TRUE(databases.left.empty());
    } else {
      EXPECT_TRUE(harness.lines().empty());
      EXPECT_EQ(bytesOf(profile / "History"), before);
      EXPECT_EQ(databases.left, std::vector<std::wstring>{L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User "
                                                          L"Data\\Default\\History (of a layout Tolvane does not "
                                                          L"know)"});
    }
  }
  // Damaged: the header of a database, then nonsense.
  fs::remove_all(chrome);
  databases.left.clear();
  harness.status.clear();
  // The explicit length of 16 keeps the zero byte that ends the header, where a plain C string
  // would stop. With the 4080 bytes after it the file is 4096 bytes long and begins like a real
  // database.
  const std::string damaged = std::string("SQLite format 3\0", 16) + std::string(4080, '\x5A');
  writeFile(chrome / "Default" / "History", damaged);
  writeFile(chrome / "Default" / "Bookmarks", chromiumBookmarks(kBookmarked));
  WebHistory(harness.context);
  EXPECT_TRUE(harness.lines().empty());
  EXPECT_EQ(bytesOf(chrome / "Default" / "History"), damaged);
  // ASSERT ends the test here if nothing was named, before element 0 is read. Below, the path is
  // compared up to the bracket, which leaves the wording of the reason open.
  ASSERT_EQ(databases.left.size(), 1u);
  EXPECT_TRUE(
      databases.left[0].starts_with(L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\History ("));
}

TEST_F(WebBrowsers, ADatabaseAnotherProgramHoldsIsLeftWholeWithALineToCloseThatBrowser) {
  const fs::path held = chromeProfile("Default");
  // A second profile of the same browser shows that the held one is skipped by itself; its tag
  // keeps the two apart in the lines.
  chromeProfile("Profile 1", "other");
  // An exclusive transaction shuts out readers as well as writers, so the clean cannot even read
  // the layout.
  HeldDatabase browser(held / "History", "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM urls;");
  const std::string before = bytesOf(held / "History");

  WebHistory(harness.context);
  // The lock has to last until WebHistory returns; released sooner, this database could be cleaned
  // like the other one.
  browser.release();
  const std::wstring path = L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\History";
  EXPECT_EQ(sortedLines(),
            (std::vector<std::wstring>{L"-->https://a.example/other-visited", L"-->https://c.example/other-typed",
                                       L"-->https://d.example/other-download",
                                       L"Close Google Chrome to clean it: " + path + L" is in use"}));
  EXPECT_EQ(bytesOf(held / "History"), before);
  EXPECT_EQ(databases.left, std::vector<std::wstring>{path + L" (in use: close Google Chrome)"});
}

TEST_F(WebBrowsers, ManyProfilesAndNamesBeyondAsciiAreEachCleanedButNoNameLeadsOutOfTheBrowser) {
  // Five steps up from User Data reach users\me, so "../../../../../Documents" in Local State
  // leads to this folder. The file has the name and layout of a real History, so a clean that
  // followed such a name would find something to erase.
  const fs::path canary = me / "Documents" / "History";
  inDatabase(canary, std::string(kChromiumHistorySchema) + chromiumHistoryRows("canary"));
  const std::string canaryBytes = bytesOf(canary);
  // Spelled as UTF-8 for the host, whichever code page it reads narrow names in.
  const std::vector<fs::path> names = {"Default", "Profile 1", "Profile 7", fs::path(u8"Profil\u00e9 2")};
  // Tags p0 to p3 follow the order of the names, so a leftover word can be traced to its profile.
  for (std::size_t i = 0; i < names.size(); ++i) chromeProfile(names[i], "p" + std::to_string(i));
  // "Profile 7" is not listed: it looks like a profile. The rest are listed,
  // and so are names that would lead elsewhere.
  writeFile(chrome / "Local State", R"({"profile":{"info_cache":{"Default":{},"Profile 1":{},"Profil\u00e9 2":{},)"
                                    R"("..\\..\\..\\..\\..\\Documents":{},"../../../../../Documents":{},"..":{}}}})");

  WebHistory(harness.context);
  // Four profiles with three lines each make 12. A skipped profile would lack three, and a cleaned
  // canary would add three.
  EXPECT_EQ(harness.lines().size(), 3 * names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(filesHolding(chrome, "p" + std::to_string(i) + "-visited"), std::vector<std::string>{}) << i;
  EXPECT_EQ(bytesOf(canary), canaryBytes);
}

// Links in place of a browser's folders or files, and profiles that lie in
// folders the program keeps, are passed over, and a profile left alone is
// named once in the run; what they lead to stays.
TEST_F(WebBrowsers, LinksAndProfilesInKeptFoldersLeadNowhere) {
  if (!hostMakesLinks(drive.root())) GTEST_SKIP() << "this host makes no links (the real files' tests make them)";
  const fs::path elsewhere = me / "Documents" / "elsewhere";
  struct Case {
    const char* name;
    // Called after the shared folders have been rebuilt, so each case starts from the same files
    // in `elsewhere`.
    std::function<void()> plant;
    std::wstring named;  // the profile named as left alone, if any
  };
  const std::wstring userData = L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data";
  // Each case reaches `elsewhere`, which holds a profile's files, by another way. In the last one,
  // four steps up from the Firefox folder lead to users\me and from there into Documents.
  const Case cases[] = {
      {"the database a link",
       [&] {
         chromeProfile("Default");
         // The rename replaces the History already lying in `elsewhere`, and the link then takes
         // the old place. Bookmarks stays a plain file in the profile, so the database is the one
         // thing that leads out.
         fs::rename(chrome / "Default" / "History", elsewhere / "History");
         fs::create_symlink(elsewhere / "History", chrome / "Default" / "History");
       },
       L""},
      {"the profile a link",
       [&] {
         fs::create_directories(chrome);
         fs::create_directory_symlink(elsewhere, chrome / "Default");
       },
       L"Google Chrome profile left alone: " + userData +
           L"\\Default is a link or lies behind one; clean it in Google Chrome itself"},
      {"the user data a link",
       [&] {
         fs::create_directories(chrome.parent_path());
         // A symbolic link may be made before its target exists; the next line creates the target.
         // Default inside it is a link as well, yet the one line expected names the user data
         // folder.
         fs::create_directory_symlink(elsewhere.parent_path() / "elsewhere-parent", chrome);
         fs::create_directories(elsewhere.parent_path() / "elsewhere-parent");
         fs::create_directory_symlink(elsewhere, elsewhere.parent_path() / "elsewhere-parent" / "Default");
       },
       L"Google Chrome profiles left alone: " + userData +
           L" is a link or lies behind one; clean them in Google Chrome itself"},
      {"a Firefox profile in Documents by its full path",
       [&] { firefoxProfile(elsewhere, "C:\\users\\me\\Documents\\elsewhere", false, "chrome"); },
       L"Firefox profile left alone: C:\\users\\me\\Documents\\elsewhere lies in a folder Tolvane keeps; clean it in "
       L"Firefox itself"},
      {"a Firefox profile that climbs out",
       [&] { firefoxProfile(elsewhere, "../../../../Documents/elsewhere", true, "chrome"); },
       L"Firefox profile left alone: C:\\users\\me\\AppData\\Roaming\\Mozilla\\Firefox\\../../../../Documents/"
       L"elsewhere is not named as a folder of its own (a \"..\" in its path); clean it in Firefox itself"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // remove_all deletes a link itself without following it, so the links of the case before go
    // and what they led to is not touched through them. The whole of AppData goes, so that a
    // Chrome case leaves nothing behind for a Firefox one.
    fs::remove_all(me / "AppData");
    fs::remove_all(elsewhere.parent_path() / "elsewhere-parent");
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    inDatabase(elsewhere / "History", std::string(kChromiumHistorySchema) + chromiumHistoryRows("chrome"));
    writeFile(elsewhere / "Bookmarks", chromiumBookmarks(kBookmarked));
    harness.status.clear();
    // Has to come before the files are recorded: the Firefox cases write places.sqlite into
    // `elsewhere`, and the first case replaces the History there.
    each.plant();
    std::vector<std::pair<fs::path, std::string>> before;
    for (const auto& entry : fs::directory_iterator(elsewhere))
      before.emplace_back(entry.path(), bytesOf(entry.path()));
    // The five cleaners share this one record, and the list expected after them holds at most one
    // line, so a profile named again by a later cleaner would fail. The context keeps a bare
    // pointer to it, which must be cleared before `run` ends with this pass of the loop.
    RunProfiles run;
    harness.context.webProfiles = &run;
    for (Cleaner* cleaner : {&WebHistory, &WebCookies, &WebCache, &WebForms, &WebSessions}) cleaner(harness.context);
    harness.context.webProfiles = nullptr;
    EXPECT_EQ(harness.lines(),
              each.named.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{each.named});
    for (const auto& [file, bytes] : before) EXPECT_EQ(bytesOf(file), bytes) << file;
  }
}

TEST_F(WebBrowsers, CookiesFormsAndSessionsGoWithALineEachAndExtensionsKeepTheirStore) {
  const fs::path profile = chrome / "Default";
  // The first cookie has its value in encrypted_value and the second has none. The lines expected
  // below show host and name, so the value itself should turn up neither there nor in the files.
  inDatabase(profile / "Network" / "Cookies",
             "CREATE TABLE cookies(creation_utc INTEGER NOT NULL, host_key TEXT NOT NULL, name TEXT NOT NULL,"
             " value TEXT NOT NULL, encrypted_value BLOB NOT NULL);"
             "INSERT INTO cookies VALUES(1,'.a.example','sid','',CAST('v10cookievalue' AS "
             "BLOB)),(2,'b.example','pref','',x'');");
  // Two tables share this file: the form entries in autofill are to go, while the row in
  // credit_cards has to stay.
  inDatabase(profile / "Web Data",
             "CREATE TABLE autofill(name VARCHAR, value VARCHAR, value_lower VARCHAR, date_created INTEGER,"
             " date_last_used INTEGER, count INTEGER);"
             "CREATE TABLE credit_cards(guid VARCHAR PRIMARY KEY, name_on_card VARCHAR);"
             "INSERT INTO autofill VALUES('email','me@typed.example','me@typed.example',1,1,1);"
             "INSERT INTO credit_cards VALUES('c','Kept Name');");
  writeFile(profile / "Local Storage" / "leveldb" / "000003.log", "https://a.example site-store");
  writeFile(profile / "IndexedDB" / "https_a.example_0.indexeddb.leveldb" / "000003.log", "site-db");
  // The start of the folder's name tells the two stores apart: https_ for a site,
  // chrome-extension_ for an extension.
  writeFile(profile / "IndexedDB" / "chrome-extension_abc_0.indexeddb.leveldb" / "000003.log", "extension-db");
  writeFile(profile / "Sessions" / "Session_13300000000000000", "https://a.example/open-tab");
  writeFile(profile / "Sessions_Encrypted" / "Tabs_13300000000000001", "encrypted-tab");
  writeFile(profile / "Current Tabs", "https://a.example/old-tab");
  writeFile(profile / "Preferences", "{}");

  for (Cleaner* cleaner : {&WebCookies, &WebForms, &WebSessions}) cleaner(harness.context);
  const std::wstring at = L"-->C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\";
  // The site's IndexedDB folder has a line besides the one for its file, because the folder goes
  // too. Sessions_Encrypted has no line of its own, since that folder stays and is merely emptied.
  EXPECT_EQ(sortedLines(),
            (std::vector<std::wstring>{
                L"-->.a.example sid", at + L"Current Tabs", at + L"IndexedDB\\https_a.example_0.indexeddb.leveldb",
                at + L"IndexedDB\\https_a.example_0.indexeddb.leveldb\\000003.log",
                at + L"Sessions\\Session_13300000000000000", at + L"Sessions_Encrypted\\Tabs_13300000000000001",
                L"-->b.example pref", L"-->email: me@typed.example"}));
  EXPECT_EQ(rowsIn(profile / "Web Data", "SELECT name_on_card FROM credit_cards"),
            std::vector<std::string>{"Kept Name"});
  EXPECT_EQ(filesHolding(profile, "cookievalue"), std::vector<std::string>{});
  // The address was stored twice, in value and in value_lower, and this one search covers both.
  EXPECT_EQ(filesHolding(profile, "typed.example"), std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(profile / "IndexedDB" / "chrome-extension_abc_0.indexeddb.leveldb" / "000003.log"));
  EXPECT_TRUE(fs::exists(profile / "Preferences"));
  EXPECT_FALSE(fs::exists(profile / "IndexedDB" / "https_a.example_0.indexeddb.leveldb"));
  // is_empty throws for a path that does not exist, so this also requires the folder itself to
  // remain.
  EXPECT_TRUE(fs::is_empty(profile / "Sessions_Encrypted"));
  // Not a store LevelDB can open: left whole (tests/cleaners/web_level_stores_test.cpp).
  EXPECT_EQ(bytesOf(profile / "Local Storage" / "leveldb" / "000003.log"), "https://a.example site-store");
}

}  // namespace
}  // namespace tv

// The fourth group from the command line on a stand-in profile: the preview
// reads the browsers' databases as copies in memory, changes no byte of any
// browser folder, and lists exactly what the clean then erases; a database a
// browser holds is named on standard error in both modes, status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/command_line_run.h"
#include "platform/watch/watched_platform.h"
#include "tests/app/standin_profile.h"
#include "tests/cleaners/browser_profiles.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::vector<std::wstring> lines, errors;
};

Outcome run(Platform& platform, const std::vector<std::wstring>& arguments) {
  Outcome outcome;
  outcome.status = runCommandLine(platform, parseCommandLine(arguments),
                                  {[&](const std::wstring& line) { outcome.lines.push_back(line); },
                                   [&](const std::wstring& line) { outcome.errors.push_back(line); }});
  if (!outcome.errors.empty()) outcome.errors.pop_back();  // the summary
  return outcome;
}

// Every file below the folder with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) found[entry.path().lexically_relative(folder).string()] = bytesOf(entry.path());
  return found;
}

struct WebCommandLine : ::testing::Test {
  StandinProfile profile;
  fs::path appData = profile.profile / "AppData";
  fs::path chrome = appData / "Local" / "Google" / "Chrome" / "User Data" / "Default";
  fs::path firefox = appData / "Roaming" / "Mozilla" / "Firefox";

  WebCommandLine() {
    inDatabase(
        chrome / "History",
        std::string(kChromiumHistorySchema) +
            "INSERT INTO urls VALUES(1,'https://a.example/seen','A',3,0,1,0),(2,'https://b.example/kept','B',1,0,"
            "2,0);"
            "INSERT INTO visits VALUES(1,1,1,0,0),(2,2,2,0,0);");
    writeFile(chrome / "Bookmarks",
              R"({"roots":{"other":{"children":[{"type":"url","url":"https://b.example/kept"}]}}})");
    inDatabase(chrome / "Cookies",
               "CREATE TABLE cookies(host_key TEXT, name TEXT, value TEXT);"
               "INSERT INTO cookies VALUES('.a.example','sid','1');");
    writeFile(chrome / "Sessions" / "Tabs_1", "https://a.example/seen");
    writeFile(firefox / "profiles.ini", "[Profile0]\nIsRelative=1\nPath=Profiles/x.default\n");
    inDatabase(firefox / "Profiles" / "x.default" / "formhistory.sqlite",
               "PRAGMA journal_mode=WAL; CREATE TABLE moz_formhistory(id INTEGER PRIMARY KEY, fieldname TEXT, value "
               "TEXT); INSERT INTO moz_formhistory VALUES(1,'q','typed words');");
  }
};

TEST_F(WebCommandLine, ThePreviewChangesNoByteAndListsWhatTheCleanErases) {
  const std::map<std::string, std::string> before = filesBelow(appData);
  const Outcome preview = run(profile.platform, {L"/preview", L"/web"});
  EXPECT_EQ(filesBelow(appData), before) << "the preview changed a browser's folder";
  EXPECT_EQ(profile.files.openHandleCount(), 0);

  const Outcome clean = run(profile.platform, {L"/clean", L"/web"});
  EXPECT_EQ(preview.lines, clean.lines);
  EXPECT_EQ(preview.status, kExitDone);
  EXPECT_EQ(clean.status, kExitDone);
  EXPECT_EQ(clean.errors, std::vector<std::wstring>{});
  for (const wchar_t* line : {L"-->https://a.example/seen", L"-->.a.example sid", L"-->q: typed words"})
    EXPECT_NE(std::find(clean.lines.begin(), clean.lines.end(), line), clean.lines.end());
  EXPECT_EQ(filesHolding(appData, "a.example/seen"), std::vector<std::string>{});
  EXPECT_EQ(filesHolding(appData, "typed words"), std::vector<std::string>{});
  EXPECT_EQ(rowsIn(chrome / "History", "SELECT url FROM urls"), std::vector<std::string>{"https://b.example/kept"});
  // The other options stay as they were.
  EXPECT_TRUE(profile.exists("Temp/a.tmp"));
}

// A site's storage folders go whole, hidden files and all, and no name below
// the browsers' folders keeps the site; the preview lists the same lines and
// changes nothing.
TEST_F(WebCommandLine, ASitesFoldersGoWholeAndThePreviewListsTheSameLines) {
  const fs::path site = chrome / "IndexedDB" / "https_site.example_0.indexeddb.leveldb";
  writeFile(site / "000003.log", "site.example record");
  writeFile(site / ".hidden", "site.example");
  writeFile(site / "lost" / "000002.ldb", "site.example table");
  ASSERT_TRUE(
      profile.files.SetFileAttributesA("C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\"
                                       "IndexedDB\\https_site.example_0.indexeddb.leveldb\\lost\\000002.ldb",
                                       FILE_ATTRIBUTE_READONLY_));
  const fs::path storage = firefox / "Profiles" / "x.default" / "storage" / "default";
  writeFile(storage / "https+++site.example" / ".metadata-v2", "https://site.example");
  writeFile(storage / "https+++site.example" / "cache" / ".padding", "");
  writeFile(storage / "moz-extension+++0a1b" / ".metadata-v2", "moz-extension://0a1b");

  const std::map<std::string, std::string> before = filesBelow(appData);
  const Outcome preview = run(profile.platform, {L"/preview", L"/webcookies"});
  EXPECT_EQ(filesBelow(appData), before) << "the preview changed a browser's folder";
  const Outcome clean = run(profile.platform, {L"/clean", L"/webcookies"});

  EXPECT_EQ(preview.lines, clean.lines);
  EXPECT_EQ(clean.errors, std::vector<std::wstring>{});
  EXPECT_EQ(clean.status, kExitDone);
  const std::wstring folder =
      L"-->C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User "
      L"Data\\Default\\IndexedDB\\https_site.example_0.indexeddb.leveldb";
  EXPECT_NE(std::find(clean.lines.begin(), clean.lines.end(), folder), clean.lines.end());
  for (const auto& entry : fs::recursive_directory_iterator(appData))
    EXPECT_EQ(entry.path().string().find("site.example"), std::string::npos) << entry.path();
  EXPECT_EQ(filesHolding(appData, "site.example"), std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(storage / "moz-extension+++0a1b" / ".metadata-v2"));
}

// The URL cache is asked for nothing, so its library is never loaded, when
// no option of the Browser group is selected; one of them asks it.
TEST_F(WebCommandLine, WithoutABrowserOptionTheUrlCacheIsNeverAsked) {
  const struct {
    std::vector<std::wstring> arguments;
    bool asked;
  } cases[] = {
      {{L"/preview", L"/web"}, false},           {{L"/clean", L"/web"}, false},      {{L"/preview", L"/recent"}, false},
      {{L"/preview", L"/web", L"/typed"}, true}, {{L"/preview", L"/cookies"}, true},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(profile.text.ToAnsi(each.arguments[0] + L" " + each.arguments[1]));
    profile.urlCache.clearCalls();
    run(profile.platform, each.arguments);
    EXPECT_EQ(!profile.urlCache.calls().empty(), each.asked);
  }
}

TEST_F(WebCommandLine, ADatabaseABrowserHoldsIsNamedInBothModesWithStatusOne) {
  HeldDatabase browser(chrome / "Cookies",
                       "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM cookies;");
  const std::string held = bytesOf(chrome / "Cookies");
  const Outcome preview = run(profile.platform, {L"/preview", L"/webcookies"});
  const Outcome clean = run(profile.platform, {L"/clean", L"/webcookies"});
  browser.release();

  const std::wstring path = L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\Cookies";
  EXPECT_EQ(preview.lines, clean.lines);
  const std::wstring closeLine = L"Close Google Chrome to clean it: " + path + L" is in use";
  EXPECT_NE(std::find(clean.lines.begin(), clean.lines.end(), closeLine), clean.lines.end());
  EXPECT_EQ(preview.errors,
            std::vector<std::wstring>{L"Would not be erased: " + path + L" (in use: close Google Chrome)"});
  EXPECT_EQ(clean.errors, std::vector<std::wstring>{L"Not erased: " + path + L" (in use: close Google Chrome)"});
  EXPECT_EQ(preview.status, kExitNotErased);
  EXPECT_EQ(clean.status, kExitNotErased);
  EXPECT_EQ(bytesOf(chrome / "Cookies"), held);
}

// A reader of the database (a browser's second window reading its history)
// holds a shared lock: the clean cannot take the file, and the preview, which
// asks for what the clean will ask, says so too.
TEST_F(WebCommandLine, ADatabaseAReaderHoldsIsInUseInBothModes) {
  HeldDatabase reader(chrome / "History", "BEGIN; SELECT count(*) FROM urls;");
  const std::string held = bytesOf(chrome / "History");
  const Outcome preview = run(profile.platform, {L"/preview", L"/webhistory"});
  const Outcome clean = run(profile.platform, {L"/clean", L"/webhistory"});
  reader.release();

  const std::wstring named =
      L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\History (in use: close Google Chrome)";
  EXPECT_EQ(preview.lines, clean.lines);
  EXPECT_EQ(preview.errors, std::vector<std::wstring>{L"Would not be erased: " + named});
  EXPECT_EQ(clean.errors, std::vector<std::wstring>{L"Not erased: " + named});
  EXPECT_EQ(preview.status, kExitNotErased);
  EXPECT_EQ(clean.status, kExitNotErased);
  EXPECT_EQ(bytesOf(chrome / "History"), held);
}

// A History past 4 GiB (its tail sparse, as a file the system grew): the
// preview reads it in place, as the clean does, and lists what the clean erases.
TEST_F(WebCommandLine, AHistoryPastFourGibibytesIsPreviewedAsItIsCleaned) {
  const fs::path history = chrome / "History";
  constexpr std::uintmax_t kLarge = (std::uintmax_t{4} << 30) + 8192;
  std::error_code grown;
  fs::resize_file(history, kLarge, grown);
  if (grown) GTEST_SKIP() << "this host cannot make a file of 4 GiB: " << grown.message();
  const Outcome preview = run(profile.platform, {L"/preview", L"/webhistory"});
  EXPECT_EQ(fs::file_size(history), kLarge) << "the preview changed the file";
  const Outcome clean = run(profile.platform, {L"/clean", L"/webhistory"});
  EXPECT_EQ(preview.lines, clean.lines);
  EXPECT_EQ(preview.errors, std::vector<std::wstring>{});
  EXPECT_EQ(clean.errors, std::vector<std::wstring>{});
  EXPECT_EQ(preview.status, clean.status);
  EXPECT_NE(std::find(clean.lines.begin(), clean.lines.end(), L"-->https://a.example/seen"), clean.lines.end());
  EXPECT_EQ(rowsIn(history, "SELECT url FROM urls"), std::vector<std::string>{"https://b.example/kept"});
}

// An empty file is a database with no tables: of a layout the cleaner does
// not know, in the preview's copy as in the file itself.
TEST_F(WebCommandLine, AnEmptyDatabaseIsNamedAlikeInBothModes) {
  writeFile(chrome / "History", "");
  const Outcome preview = run(profile.platform, {L"/preview", L"/webhistory"});
  const Outcome clean = run(profile.platform, {L"/clean", L"/webhistory"});
  const std::wstring named =
      L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\History "
      L"(of a layout Tolvane does not know)";
  EXPECT_EQ(preview.errors, std::vector<std::wstring>{L"Would not be erased: " + named});
  EXPECT_EQ(clean.errors, std::vector<std::wstring>{L"Not erased: " + named});
  EXPECT_EQ(preview.lines, clean.lines);
  EXPECT_EQ(fs::file_size(chrome / "History"), 0u);
}

// A profile left alone is named once per run, however many options meet it:
// one status line that says what to do, one item on standard error, status 1;
// the profiles beside it are cleaned all the same.
TEST_F(WebCommandLine, AProfileLeftAloneIsNamedOnceOnStandardErrorWithStatusOne) {
  writeFile(firefox / "profiles.ini",
            "[Profile0]\nIsRelative=1\nPath=Profiles/x.default\n[Profile1]\nIsRelative=0\n"
            "Path=C:\\users\\me\\Documents\\kept.default\n");
  inDatabase(profile.profile / "Documents" / "kept.default" / "formhistory.sqlite",
             "CREATE TABLE moz_formhistory(id INTEGER PRIMARY KEY, fieldname TEXT, value TEXT);"
             "INSERT INTO moz_formhistory VALUES(1,'q','kept words');");
  const std::wstring path = L"C:\\users\\me\\Documents\\kept.default";
  const std::wstring line =
      L"Firefox profile left alone: " + path + L" lies in a folder Tolvane keeps; clean it in Firefox itself";
  const std::wstring item = path + L" (Firefox profile left alone: lies in a folder Tolvane keeps)";
  for (const std::vector<std::wstring>& options :
       {std::vector<std::wstring>{L"/web"}, std::vector<std::wstring>{L"/webforms", L"/webcache", L"/websessions"}}) {
    SCOPED_TRACE(options.size());
    const std::map<std::string, std::string> before = filesBelow(profile.profile / "Documents");
    std::vector<std::wstring> previewArguments = {L"/preview"}, cleanArguments = {L"/clean"};
    previewArguments.insert(previewArguments.end(), options.begin(), options.end());
    cleanArguments.insert(cleanArguments.end(), options.begin(), options.end());
    const Outcome preview = run(profile.platform, previewArguments);
    const Outcome clean = run(profile.platform, cleanArguments);
    EXPECT_EQ(preview.lines, clean.lines);
    EXPECT_EQ(std::count(clean.lines.begin(), clean.lines.end(), line), 1);
    EXPECT_EQ(preview.errors, std::vector<std::wstring>{L"Would not be erased: " + item});
    EXPECT_EQ(clean.errors, std::vector<std::wstring>{L"Not erased: " + item});
    EXPECT_EQ(preview.status, kExitNotErased);
    EXPECT_EQ(clean.status, kExitNotErased);
    EXPECT_EQ(filesBelow(profile.profile / "Documents"), before);
  }
  EXPECT_EQ(filesHolding(appData, "typed words"), std::vector<std::string>{});
}

// The History as a crashed browser, another program or a damaged disk
// leaves it: the preview lists and names exactly what the clean then does,
// with the same status, and changes no byte.
TEST_F(WebCommandLine, AHistoryOfEveryOddShapeIsPreviewedAsItIsCleaned) {
  const fs::path history = chrome / "History";
  const std::string after = "INSERT INTO urls VALUES(3,'https://c.example/after','C',1,0,3,0);";
  // The side file as it was while `sql` ran, put back once the file is closed:
  // a transaction the browser never finished (its journal is hot), or one it
  // wrote to its log only (the log's frames are not yet in the file).
  auto crashedDuring = [&](const std::string& setup, const std::string& sql, const char* side, bool mainToo) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(history.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, (setup + sql).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    const fs::path sidePath = history.string() + side;
    const std::string sideBytes = bytesOf(sidePath), mainBytes = bytesOf(history);
    ASSERT_FALSE(sideBytes.empty());
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    writeFile(sidePath, sideBytes);
    if (mainToo) writeFile(history, mainBytes);
  };
  struct Case {
    const char* what;
    std::function<void()> make;
    const wchar_t* line;  // a line both list; none when the file is left alone
    bool listsAfter;      // whether the row the browser wrote last is listed
    bool alike = false;   // only that both modes agree: what SQLite makes of it is its own
  };
  const Case cases[] = {
      {"one byte", [&] { writeFile(history, "x"); }, nullptr, false},
      {"a page of other bytes", [&] { writeFile(history, std::string(4096, 'x')); }, nullptr, false},
      {"pages of 512 bytes", [&] { inDatabase(history, "PRAGMA page_size=512; VACUUM;"); },
       L"-->https://a.example/seen", false},
      {"pages of 64 KiB", [&] { inDatabase(history, "PRAGMA page_size=65536; VACUUM;"); }, L"-->https://a.example/seen",
       false},
      {"its first page only",
       [&] {
         inDatabase(history, "PRAGMA page_size=512; VACUUM;");
         fs::resize_file(history, 512);
       },
       nullptr, false},
      {"a table of a collation this program does not have",
       [&] {
         inDatabase(history,
                    "CREATE TABLE other(x TEXT); PRAGMA writable_schema=ON;"
                    "UPDATE sqlite_schema SET sql='CREATE TABLE other(x TEXT COLLATE elsewhere)' WHERE name='other';");
       },
       nullptr, false},
      {"a hot journal", [&] { crashedDuring("PRAGMA synchronous=OFF; BEGIN;", after, "-journal", false); },
       L"-->https://a.example/seen", false},
      {"a log not yet in the file",
       [&] { crashedDuring("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;", after, "-wal", true); },
       L"-->https://a.example/seen", true},
      {"a hot journal beside a log",
       [&] {
         crashedDuring("PRAGMA synchronous=OFF; BEGIN;", after, "-journal", false);
         const std::string journal = bytesOf(history.string() + "-journal");
         fs::remove(history.string() + "-journal");
         crashedDuring("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;",
                       "INSERT INTO urls VALUES(4,'https://d.example/logged','D',1,0,4,0);", "-wal", true);
         writeFile(history.string() + "-journal", journal);
       },
       nullptr, false, true},
  };
  const std::wstring path = L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\History";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* side : {"", "-journal", "-wal"}) fs::remove(history.string() + side);
    inDatabase(history, std::string(kChromiumHistorySchema) +
                            "INSERT INTO urls VALUES(1,'https://a.example/seen','A',3,0,1,0);"
                            "INSERT INTO visits VALUES(1,1,1,0,0);");
    c.make();
    const std::map<std::string, std::string> before = filesBelow(chrome);
    const Outcome preview = run(profile.platform, {L"/preview", L"/webhistory"});
    EXPECT_EQ(filesBelow(chrome), before) << "the preview changed the profile";
    const Outcome clean = run(profile.platform, {L"/clean", L"/webhistory"});

    EXPECT_EQ(preview.lines, clean.lines);
    EXPECT_EQ(preview.status, clean.status);
    ASSERT_EQ(preview.errors.size(), clean.errors.size());
    for (std::size_t i = 0; i < clean.errors.size(); ++i)
      EXPECT_EQ(L"Would not be erased: " + clean.errors[i].substr(std::wstring(L"Not erased: ").size()),
                preview.errors[i]);
    if (c.alike) continue;
    const auto lists = [&](const std::wstring& line) {
      return std::find(clean.lines.begin(), clean.lines.end(), line) != clean.lines.end();
    };
    EXPECT_EQ(lists(L"-->https://c.example/after"), c.listsAfter);
    if (c.line) {
      EXPECT_TRUE(lists(c.line));
      EXPECT_EQ(clean.errors, std::vector<std::wstring>{});
    } else {
      ASSERT_EQ(clean.errors.size(), 1u);
      EXPECT_TRUE(clean.errors[0].starts_with(L"Not erased: " + path + L" (")) << clean.errors[0];
    }
  }
}

TEST_F(WebCommandLine, TheWatchNamesEachRowStillThereOnceTheCleanIsOver) {
  WatchedPlatform watched(profile.platform);
  const std::wstring folder = L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default";
  watched.platform.databases.expectGone({folder, folder, L"History"}, "SELECT url FROM urls ORDER BY id");
  watched.platform.databases.expectGone({folder, folder, L"None"}, "SELECT url FROM urls");
  std::vector<std::string> named;
  for (const NotErased::Item& item : watched.notErasedItems()) named.push_back(item.text);
  EXPECT_EQ(named, (std::vector<std::string>{"https://a.example/seen", "https://b.example/kept"}));
  EXPECT_FALSE(fs::exists(chrome / "None"));
}

// By the time the watch looks again, another program may have put a view in
// the place of a table the clean emptied. Nothing the file stores runs (a
// view may run without end): the view is not read, the database is named.
TEST_F(WebCommandLine, TheWatchRunsNothingTheFileStores) {
  inDatabase(chrome / "History",
             "ALTER TABLE urls RENAME TO urls_before; CREATE VIEW urls AS SELECT 'https://view.example/' AS url;");
  WatchedPlatform watched(profile.platform);
  const std::wstring folder = L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default";
  watched.platform.databases.expectGone({folder, folder, L"History"}, "SELECT url FROM main.urls");
  std::vector<std::string> named;
  for (const NotErased::Item& item : watched.notErasedItems()) named.push_back(item.text);
  EXPECT_EQ(named,
            std::vector<std::string>{"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\History"});
}

// A profile the profiles list names twice, once by a path of its own
// spelling: the preview lists its rows once, as the clean erases them once.
TEST_F(WebCommandLine, AProfileNamedTwiceIsPreviewedOnceAsItIsCleanedOnce) {
  writeFile(firefox / "profiles.ini",
            "[Profile0]\nIsRelative=1\nPath=Profiles/x.default\n"
            "[Profile1]\nIsRelative=0\nPath=c:\\users\\me\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\x.default\n");
  const Outcome preview = run(profile.platform, {L"/preview", L"/webforms"});
  const Outcome clean = run(profile.platform, {L"/clean", L"/webforms"});
  EXPECT_EQ(std::count(clean.lines.begin(), clean.lines.end(), L"-->q: typed words"), 1);
  EXPECT_EQ(preview.lines, clean.lines);
  EXPECT_EQ(preview.status, clean.status);
}

}  // namespace
}  // namespace tv

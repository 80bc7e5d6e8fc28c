// Today's browsers' profiles on the stand-in: each profile that is there and
// left alone (a link, a folder the program keeps, a name the code page cannot
// spell, one past the cap) is named once per run with what to do, and the
// others are cleaned all the same; a name that names nothing is no profile.
// The account's bookmarks are kept like the computer's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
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

class NotingDatabases : public StandinDatabases {
 public:
  using StandinDatabases::StandinDatabases;
  void leftAlone(const std::wstring& item) override { left.push_back(item); }
  // Grows for the life of the fixture. A test that runs several cases has to clear it before each,
  // or one case's items would show up in the next.
  std::vector<std::wstring> left;
};

// The Windows spelling of the folder the fixture reaches as `chrome` on the host. The two have to
// name the same place, since tests plant files through one and expect messages with the other.
const std::wstring kChrome = L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data";

std::string historyOf(const std::string& tag) {
  return std::string(kChromiumHistorySchema) + "INSERT INTO urls VALUES(1,'https://a.example/" + tag +
         "','A',3,0,13300000000000000,0);INSERT INTO visits VALUES(1,1,13300000000000000,0,0);";
}

// A bookmarks file with a single bookmark in the bookmark bar. The address goes into the JSON
// unescaped, so it must hold no quote or backslash.
std::string bookmarksOf(const std::string& url) {
  return R"({"roots":{"bookmark_bar":{"children":[{"type":"url","url":")" + url + R"("}],"type":"folder"}}})";
}

// The order of the members matters, as C++ builds them in the order declared: the files need the
// text, the databases need both, the harness takes the addresses of files and databases, and the
// paths start from the scratch drive's root.
struct WebProfiles : ::testing::Test {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files{text};
  NotingDatabases databases{files, text};
  StandinRegistry registry;
  CleanerHarness harness{registry, text, false, {.files = &files, .databases = &databases}};
  // Shared by address with the harness's context, so the cleaners of one run see the same record.
  // A test calls forget() on it before the run it checks.
  RunProfiles run;
  fs::path me = drive.root() / "users" / "me";
  fs::path chrome = me / "AppData" / "Local" / "Google" / "Chrome" / "User Data";
  fs::path firefox = me / "AppData" / "Roaming" / "Mozilla" / "Firefox";

  WebProfiles() {
    files.mapDrive('C', drive.root());
    for (const char* folder : {"windows", "Program Files", "users/me/Documents"})
      fs::create_directories(drive.root() / folder);
    harness.context.webProfiles = &run;
  }

  // Plants one history address and one saved tab, both holding the tag. A profile that is cleaned
  // therefore adds two "-->" lines to the log when all five options run.
  void chromeProfile(const fs::path& name, const std::string& tag) {
    inDatabase(chrome / name / "History", historyOf(tag));
    writeFile(chrome / name / "Sessions" / "Tabs_1", tag + "-tab");
  }
  // The members are pasted between the innermost braces: "Default":{} becomes
  // {"profile":{"info_cache":{"Default":{}}}}. A case that does not call this has no Local State
  // at all, so its profiles can be found just by looking in the folder.
  void localState(const std::string& members) {
    writeFile(chrome / "Local State", R"({"profile":{"info_cache":{)" + members + "}}}");
  }
  void firefoxIni(const std::string& profiles) { writeFile(firefox / "profiles.ini", profiles); }

  // One run of the five options.
  void cleanAll() {
    // Done once before the five cleaners and not between them: the tests want one line per profile
    // for the five together, so what the first cleaner names has to be remembered by the later
    // ones.
    run.forget();
    for (Cleaner* cleaner : {&WebHistory, &WebCookies, &WebCache, &WebForms, &WebSessions}) cleaner(harness.context);
  }
  // Every line that does not report an erasure counts as naming something, so an unexpected
  // message of another kind fails the comparison too.
  std::vector<std::wstring> namedLines() const {
    std::vector<std::wstring> named;
    for (const std::wstring& line : harness.lines())
      if (!line.starts_with(L"-->")) named.push_back(line);
    return named;
  }
  std::size_t erasedLines() const {
    // Kept in a local because begin and end must come from the same vector, which two calls of
    // lines() need not give.
    const std::vector<std::wstring> lines = harness.lines();
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [](const std::wstring& line) { return line.starts_with(L"-->"); }));
  }
};

// Each case beside a profile that is cleaned: the left-alone profile is
// named once (one line, one item) in a run of all five options, and what it
// holds stays.
TEST_F(WebProfiles, EachProfileLeftAloneIsNamedOncePerRunAndTheOthersAreCleaned) {
  // Asked once. On a host that makes no links the cases that need them are passed over and the
  // others still run.
  const bool links = hostMakesLinks(drive.root());
  // Serves two purposes: it is what the links lead to, and, lying below Documents, it is itself
  // the profile in a folder the program keeps.
  const fs::path outside = me / "Documents" / "outside";
  struct Case {
    const char* what;
    bool needsLinks;
    // Runs after the default profile and the outside folder are in place, so it adds only what
    // sets its case apart.
    std::function<void()> plant;
    std::wstring line;  // empty: nothing is named
    // What leftAlone is to receive. It gives the path first and the reason in brackets, where the
    // log line puts the browser first and ends with what to do.
    std::wstring item;
  };
  const std::wstring link = L" is a link or lies behind one";
  const Case cases[] = {
      {"a listed profile that is a link", true,
       [&] {
         // Listing the link makes this the route through Local State. The next case plants a link
         // without any Local State, so there the folder has to be noticed by its looks.
         localState(R"("Default":{},"Profile 2":{})");
         fs::create_directory_symlink(outside, chrome / "Profile 2");
       },
       L"Google Chrome profile left alone: " + kChrome + L"\\Profile 2" + link + L"; clean it in Google Chrome itself",
       kChrome + L"\\Profile 2 (Google Chrome profile left alone: is a link or lies behind one)"},
      {"an unlisted folder that looks like a profile and is a link", true,
       [&] { fs::create_directory_symlink(outside, chrome / "Profile 9"); },
       L"Google Chrome profile left alone: " + kChrome + L"\\Profile 9" + link + L"; clean it in Google Chrome itself",
       kChrome + L"\\Profile 9 (Google Chrome profile left alone: is a link or lies behind one)"},
      {"a listed profile the code page cannot spell", false,
       [&] {
         localState(R"("Default":{},"\u041f\u0440\u043e\u0444\u0438\u043b\u044c":{})");
         chromeProfile(hostName(L"\u041f\u0440\u043e\u0444\u0438\u043b\u044c"), "cyrillic");
       },
       L"Google Chrome profile left alone: " + kChrome +
           L"\\\u041f\u0440\u043e\u0444\u0438\u043b\u044c has a name the system's code page cannot spell; clean it "
           L"in Google Chrome itself",
       kChrome + L"\\\u041f\u0440\u043e\u0444\u0438\u043b\u044c (Google Chrome profile left alone: has a name the "
                 L"system's code page cannot spell)"},
      {"a Firefox profile in Documents", false,
       [&] {
         fs::create_directories(outside);
         firefoxIni("[Profile0]\nIsRelative=0\nPath=C:\\users\\me\\Documents\\outside\n");
       },
       L"Firefox profile left alone: C:\\users\\me\\Documents\\outside lies in a folder Tolvane keeps; clean it in "
       L"Firefox itself",
       L"C:\\users\\me\\Documents\\outside (Firefox profile left alone: lies in a folder Tolvane keeps)"},
      {"a Firefox profile that is a link", true,
       [&] {
         // A relative path with a forward slash. The expected message shows it joined to the
         // folder of profiles.ini and spelled with backslashes.
         firefoxIni("[Profile0]\nIsRelative=1\nPath=Profiles/x.default\n");
         // Making a link does not make the folders above it, so the parent has to be there first.
         fs::create_directories(firefox / "Profiles");
         fs::create_directory_symlink(outside, firefox / "Profiles" / "x.default");
       },
       L"Firefox profile left alone: C:\\users\\me\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\x.default" + link +
           L"; clean it in Firefox itself",
       L"C:\\users\\me\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\x.default (Firefox profile left alone: is a "
       L"link or lies behind one)"},
      {"Local State keys and profiles.ini paths that name nothing", false,
       [&] {
         // None of these may produce a line or a second cleaning of Default: one is absent,
         // "Defaul*" would match Default if taken as a pattern, Windows drops the dot of
         // "Default.", and the last two climb out of the folder.
         localState(R"("Default":{},"Profile 5":{},"Defaul*":{},"Default.":{},"..":{},"../Default":{})");
         firefoxIni("[Profile0]\nIsRelative=1\nPath=Profiles/none.default\n[Profile1]\nIsRelative=0\nPath=C:\\none\n");
       },
       L"", L""},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    // Skips the one case. GTEST_SKIP would end the whole test and lose the cases that need no
    // links.
    if (each.needsLinks && !links) continue;
    // remove_all takes a link away without following it, so the outside folder outlives this line
    // and needs its own removal below.
    fs::remove_all(me / "AppData");
    fs::remove_all(outside);
    databases.left.clear();
    harness.status.clear();
    chromeProfile("Default", "default");
    fs::create_directories(outside);
    // A full profile behind the link: if a cleaner followed it, the address and the tab would
    // vanish and the count of erased lines would rise above two.
    inDatabase(outside / "History", historyOf("outside"));
    writeFile(outside / "Sessions" / "Tabs_1", "outside-tab");
    each.plant();

    cleanAll();
    EXPECT_EQ(namedLines(), each.line.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{each.line});
    EXPECT_EQ(databases.left, each.item.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{each.item});
    EXPECT_EQ(erasedLines(), 2u) << "the default profile's address and its tab";
    // Searches bytes, not rows, since a deleted row's text can linger in a database file that
    // still answers queries correctly.
    EXPECT_EQ(filesHolding(chrome / "Default", "default"), std::vector<std::string>{});
    EXPECT_EQ(rowsIn(outside / "History", "SELECT url FROM urls"),
              std::vector<std::string>{"https://a.example/outside"});
    EXPECT_EQ(bytesOf(outside / "Sessions" / "Tabs_1"), "outside-tab");
  }
}

// When the folder above all profiles is the link, one line and one item stand for the browser as a
// whole. The complete log is compared, so any erasure behind the link would fail the test.
TEST_F(WebProfiles, TheUserDataFolderThatIsALinkIsNamedForAllItsProfiles) {
  if (!hostMakesLinks(drive.root())) GTEST_SKIP() << "this host makes no links";
  const fs::path outside = me / "Documents" / "outside";
  inDatabase(outside / "Default" / "History", historyOf("outside"));
  // Stops at the parent: the link takes the place of User Data itself and could not be made if
  // that folder existed.
  fs::create_directories(chrome.parent_path());
  fs::create_directory_symlink(outside, chrome);
  cleanAll();
  EXPECT_EQ(harness.lines(), std::vector<std::wstring>{L"Google Chrome profiles left alone: " + kChrome +
                                                       L" is a link or lies behind one; clean them in Google Chrome "
                                                       L"itself"});
  EXPECT_EQ(databases.left,
            std::vector<std::wstring>{kChrome + L" (Google Chrome profiles left alone: is a link or lies behind one)"});
  EXPECT_EQ(rowsIn(outside / "Default" / "History", "SELECT url FROM urls"),
            std::vector<std::string>{"https://a.example/outside"});
}

// Although Local State lists Default, its tab has to stay when the folder cannot be listed. The
// failure is armed for the next listing only, so just one cleaner runs after it.
TEST_F(WebProfiles, AUserDataFolderThatCannotBeListedIsNamedForAllItsProfiles) {
  chromeProfile("Default", "default");
  localState(R"("Default":{})");
  run.forget();
  files.failNext(StandinFiles::Op::ListFolder, ERROR_ACCESS_DENIED_);
  WebSessions(harness.context);
  EXPECT_EQ(harness.lines(), std::vector<std::wstring>{L"Google Chrome profiles left alone: " + kChrome +
                                                       L" cannot be listed; clean them in Google Chrome itself"});
  EXPECT_EQ(databases.left,
            std::vector<std::wstring>{kChrome + L" (Google Chrome profiles left alone: cannot be listed)"});
  EXPECT_EQ(bytesOf(chrome / "Default" / "Sessions" / "Tabs_1"), "default-tab");
}

// Past the cap, the rest of a browser's profiles are named, not cleaned.
TEST_F(WebProfiles, ProfilesPastTheCapOfABrowserAreNamedNotCleaned) {
  // With the cap of 100 that the expected message spells out, this makes 103 profiles and leaves
  // three over. A change of the cap also needs a change of that message.
  const std::size_t profiles = kMostProfilesPerBrowser + 3;
  std::string members;
  for (std::size_t i = 0; i < profiles; ++i) {
    // Starting at 10000 keeps each number five digits long, so sorting by name and counting up
    // give the same order, and the three past the cap are P10100 to P10102.
    const std::string name = "P" + std::to_string(10000 + i);
    // One file per profile, so the number of erased lines equals the number of profiles cleaned.
    writeFile(chrome / name / "Current Tabs", "tab");
    members += (i ? "," : "") + ("\"" + name + "\":{}");
  }
  localState(members);
  run.forget();
  WebSessions(harness.context);
  std::vector<std::wstring> named;
  for (std::size_t i = kMostProfilesPerBrowser; i < profiles; ++i)
    named.push_back(L"Google Chrome profile left alone: " + kChrome + L"\\P" + std::to_wstring(10000 + i) +
                    L" is one more than the 100 profiles Tolvane cleans per browser; clean it in Google Chrome itself");
  EXPECT_EQ(namedLines(), named);
  EXPECT_EQ(databases.left.size(), 3u);
  EXPECT_EQ(erasedLines(), kMostProfilesPerBrowser);
  // The file must exist exactly when its index is at or past the cap: P10099 loses its tabs,
  // P10100 keeps them.
  for (std::size_t i = 0; i < profiles; ++i)
    EXPECT_EQ(fs::exists(chrome / ("P" + std::to_string(10000 + i)) / "Current Tabs"), i >= kMostProfilesPerBrowser)
        << i;
}

// A page bookmarked in either file keeps its history row and its icon; a
// file that is there and cannot be read leaves the history whole and named.
TEST_F(WebProfiles, AccountBookmarksAreKeptLikeTheComputersAndAnUnreadableOneLeavesTheHistory) {
  // For a case with `cleaned` false the test compares the history's bytes and never looks at
  // `kept`, which is why it stays empty there although all three addresses remain.
  struct Case {
    const char* what;
    std::optional<std::string> bookmarks, accountBookmarks;  // nullopt: no such file
    bool cleaned;
    std::vector<std::string> kept;  // the addresses left
  };
  const std::string local = bookmarksOf("https://b.example/local"), account = bookmarksOf("https://c.example/account");
  // Well-formed JSON around a readable bookmark, wrapped in 1100 arrays. Only its depth can make
  // the reader give up, and 1100 has to stay above the reader's limit for the case to mean
  // anything.
  const std::string deep = std::string(1100, '[') + account + std::string(1100, ']');
  const Case cases[] = {
      {"both files", local, account, true, {"https://b.example/local", "https://c.example/account"}},
      {"the account's only", std::nullopt, account, true, {"https://c.example/account"}},
      {"the computer's only", local, std::nullopt, true, {"https://b.example/local"}},
      {"neither", std::nullopt, std::nullopt, true, {}},
      {"the account's not JSON", local, "{\"roots\":", false, {}},
      {"the account's deeper than the reader goes", local, deep, false, {}},
      {"the computer's not UTF-8", "{\"roots\":\"\xFF\"}", account, false, {}},
  };
  const fs::path profile = chrome / "Default";
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    fs::remove_all(chrome);
    databases.left.clear();
    harness.status.clear();
    // The first address is bookmarked in no case and goes whenever the history is cleaned. The
    // second matches the computer's bookmark and the third the account's, in the order `kept`
    // lists them.
    inDatabase(profile / "History",
               std::string(kChromiumHistorySchema) +
                   "INSERT INTO urls VALUES(1,'https://a.example/seen','A',1,0,1,0),"
                   "(2,'https://b.example/local','B',1,0,1,0),(3,'https://c.example/account','C',1,0,1,0);");
    // Page n uses icon n and no icon is shared, so the number of icons left must equal the number
    // of pages kept: two when both files are there, none when neither is.
    inDatabase(
        profile / "Favicons",
        "CREATE TABLE favicons(id INTEGER PRIMARY KEY, url LONGVARCHAR NOT NULL);"
        "CREATE TABLE favicon_bitmaps(id INTEGER PRIMARY KEY, icon_id INTEGER NOT NULL, image_data BLOB);"
        "CREATE TABLE icon_mapping(id INTEGER PRIMARY KEY, page_url LONGVARCHAR NOT NULL, icon_id INTEGER);"
        "INSERT INTO favicons VALUES(1,'https://a.example/i'),(2,'https://b.example/i'),(3,'https://c.example/i');"
        "INSERT INTO favicon_bitmaps VALUES(1,1,x'00'),(2,2,x'00'),(3,3,x'00');"
        "INSERT INTO icon_mapping VALUES(1,'https://a.example/seen',1),(2,'https://b.example/local',2),"
        "(3,'https://c.example/account',3);");
    if (each.bookmarks) writeFile(profile / "Bookmarks", *each.bookmarks);
    if (each.accountBookmarks) writeFile(profile / "AccountBookmarks", *each.accountBookmarks);
    // Taken before the cleaner runs. Comparing the whole file shows that an unreadable bookmarks
    // file stops every write to the history, not just the deletion of rows.
    const std::string history = bytesOf(profile / "History");

    run.forget();
    WebHistory(harness.context);
    if (!each.cleaned) {
      EXPECT_EQ(bytesOf(profile / "History"), history);
      EXPECT_EQ(databases.left,
                std::vector<std::wstring>{kChrome + L"\\Default\\History (its bookmarks cannot be read)"});
      continue;
    }
    EXPECT_EQ(rowsIn(profile / "History", "SELECT url FROM urls ORDER BY id"), each.kept);
    // The same list as for the history: an icon mapping left for an erased page would still tell
    // that the page was visited.
    EXPECT_EQ(rowsIn(profile / "Favicons", "SELECT page_url FROM icon_mapping ORDER BY id"), each.kept);
    EXPECT_EQ(rowsIn(profile / "Favicons", "SELECT count(*) FROM favicons"),
              std::vector<std::string>{std::to_string(each.kept.size())});
    EXPECT_TRUE(databases.left.empty());
  }
}

}  // namespace
}  // namespace tv

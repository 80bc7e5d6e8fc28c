// An erased site leaves no trace: after Cookies And Site Data no byte and no
// file name below the browsers' folders holds the site's host. Its storage
// folders go whole (hidden, system and read-only files too, a link inside as
// a link), the browsers' records of its storage lose its rows, and what
// extensions keep stays. A folder that cannot go whole is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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

// The bare host, without a scheme, so that one search matches addresses, the folder names
// https_site.example_0 and https+++site.example, and plain text in files.
constexpr const char* kSite = "site.example";  // the host of the site erased

// Collects the folders the cleaner reports as not erased. An empty list after a run means that
// nothing was reported left behind.
class NotingDatabases : public StandinDatabases {
 public:
  using StandinDatabases::StandinDatabases;
  void leftAlone(const std::wstring& item) override { left.push_back(item); }
  std::vector<std::wstring> left;
};

// Every file or folder below `root` whose name holds `text`, and every file whose bytes do.
std::vector<std::string> tracesOf(const fs::path& root, const std::string& text) {
  std::vector<std::string> found;
  // The iterator does not enter folders that are links, so what a link leads to is not counted as
  // a trace below the root.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = entry.path().lexically_relative(root).string();
    // Tests the last part of the path only. Otherwise each file in a folder named after the site
    // would be listed for its parent's name.
    if (entry.path().filename().string().find(text) != std::string::npos) found.push_back(relative);
  }
  // The suffix tells a find in the contents from a find in the name. A file with both is listed
  // twice, which helps when a failed comparison is printed.
  for (const std::string& file : filesHolding(root, text)) found.push_back(file + " (its bytes)");
  return found;
}

// Members are built in the order declared, so each must follow what it is given: text before
// files, both before databases, and all of them before the harness. The paths build on one another
// in the same way.
struct WebSiteTraces : ::testing::Test {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files{text};
  NotingDatabases databases{files, text};
  StandinRegistry registry;
  CleanerHarness harness{registry, text, false, {.files = &files, .databases = &databases}};
  fs::path me = drive.root() / "users" / "me";
  fs::path userData = me / "AppData" / "Local" / "Google" / "Chrome" / "User Data";
  fs::path chrome = userData / "Default";
  fs::path firefoxRoot = me / "AppData" / "Roaming" / "Mozilla" / "Firefox";
  fs::path firefox = firefoxRoot / "Profiles" / "x.default";
  // The site's store carries the host in its folder name, between scheme and port. Several files
  // inside do not mention the site, so the folder has to be erased for its name and not file by
  // file for its contents.
  fs::path siteStore = chrome / "IndexedDB" / "https_site.example_0.indexeddb.leveldb";
  // Ends with a backslash so that tests can append a name directly. It has to stay the Windows
  // spelling of `chrome`.
  std::wstring chromeAt = L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\";

  WebSiteTraces() {
    files.mapDrive('C', drive.root());
    for (const char* folder : {"windows", "Program Files", "users/me/Documents"})
      fs::create_directories(drive.root() / folder);
  }

  // Sets attributes as Windows keeps them, through the stand-in's path.
  void setAttributes(const fs::path& host, DWORD attributes) {
    const std::string path = "C:\\" + host.lexically_relative(drive.root()).string();
    std::string windows = path;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    // A failed ASSERT leaves this helper only, and the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(files.SetFileAttributesA(windows, attributes)) << windows;
  }

  // A site's IndexedDB (a LevelDB folder with hidden, system and read-only
  // files and a folder below, and its blobs), an extension's beside it, and
  // the quota record with a bucket folder each.
  void chromeSiteData() {
    writeFile(siteStore / "000003.log", "https://site.example record");
    // Holds nothing of the site, like the empty LOCK below. A cleaner that picked files by their
    // bytes would leave both behind.
    writeFile(siteStore / "CURRENT", "MANIFEST-000001\n");
    writeFile(siteStore / "MANIFEST-000001", "site.example manifest");
    writeFile(siteStore / ".hidden", "site.example");
    writeFile(siteStore / "LOCK", "");
    writeFile(siteStore / "lost" / "000002.ldb", "site.example old table");
    // Attributes come after all the writes to the store, since the files must exist first and a
    // read-only one might refuse the write.
    setAttributes(siteStore / "MANIFEST-000001", FILE_ATTRIBUTE_READONLY_);
    setAttributes(siteStore / "LOCK", FILE_ATTRIBUTE_HIDDEN_ | FILE_ATTRIBUTE_SYSTEM_);
    // The same site's second folder, beside the first. Erasing just the .leveldb one would leave
    // the host in this name and in the blob.
    writeFile(chrome / "IndexedDB" / "https_site.example_0.indexeddb.blob" / "1" / "00" / "1", "site.example blob");
    writeFile(chrome / "IndexedDB" / "chrome-extension_abc_0.indexeddb.leveldb" / "000003.log", "extension record");
    // Bucket 1 is the site's and bucket 2 the extension's, matching the folders WebStorage\1 and
    // WebStorage\2 planted below. The host also sits in the two indexes, so the byte search covers
    // their pages as well as the table's.
    inDatabase(chrome / "WebStorage" / "QuotaManager",
               "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
               "CREATE TABLE buckets(id INTEGER PRIMARY KEY AUTOINCREMENT, storage_key TEXT NOT NULL,"
               " host TEXT NOT NULL, type INTEGER NOT NULL, name TEXT NOT NULL, use_count INTEGER NOT NULL,"
               " last_accessed INTEGER NOT NULL, last_modified INTEGER NOT NULL, expiration INTEGER NOT NULL,"
               " quota INTEGER NOT NULL, persistent INTEGER NOT NULL, durability INTEGER NOT NULL) STRICT;"
               "CREATE UNIQUE INDEX buckets_by_storage_key ON buckets(storage_key, type, name);"
               "CREATE INDEX buckets_by_host ON buckets(host, type);"
               "INSERT INTO meta VALUES('version','10');"
               "INSERT INTO buckets VALUES(1,'https://site.example/','site.example',0,'default',3,1,1,0,0,0,0),"
               "(2,'chrome-extension://abc/','abc',0,'default',1,1,1,0,0,0,0);");
    // The folder's name is only a number. The row with id 1 is what ties it to the site, so the
    // cleaner needs that row to know which folder to erase.
    writeFile(chrome / "WebStorage" / "1" / "IndexedDB" / "indexeddb.leveldb" / "000003.log", "site.example bucket");
    writeFile(chrome / "WebStorage" / "2" / "IndexedDB" / "indexeddb.leveldb" / "000003.log", "extension bucket");
  }

  // A site's folder in storage\default and storage\temporary, its row in
  // storage.sqlite and in the old local storage's archive; an extension's beside each.
  void firefoxSiteData() {
    writeFile(firefoxRoot / "profiles.ini", "[Profile0]\nIsRelative=1\nPath=Profiles/x.default\n");
    for (const char* kind : {"default", "temporary"}) {
      // The folder name is the origin with "://" written as "+++", as the .metadata-v2 inside
      // shows for both the site and the extension.
      const fs::path site = firefox / "storage" / kind / "https+++site.example";
      writeFile(site / ".metadata-v2", "https://site.example");
      // An empty file in a folder of its own: nothing in it points to the site, yet it has to go
      // for the site's folder to go.
      writeFile(site / "cache" / ".padding", "");
      writeFile(site / "idb" / "2918063365piupsah.sqlite", "site.example data");
      setAttributes(site / "idb" / "2918063365piupsah.sqlite", FILE_ATTRIBUTE_READONLY_);
      writeFile(firefox / "storage" / kind / "moz-extension+++0a1b" / ".metadata-v2", "moz-extension://0a1b");
    }
    // The site has one row for each of its two folders (repository 2 is default, 1 is temporary),
    // and the extension has one in default. The cache row starts as valid, so the test can see it
    // set to 0.
    inDatabase(firefox / "storage.sqlite",
               "CREATE TABLE database(cache_version INTEGER NOT NULL DEFAULT 0);"
               "CREATE TABLE cache(valid INTEGER NOT NULL DEFAULT 0, build_id TEXT NOT NULL DEFAULT '');"
               "CREATE TABLE repository(id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
               "CREATE TABLE origin(repository_id INTEGER NOT NULL, suffix TEXT, group_ TEXT NOT NULL,"
               " origin TEXT NOT NULL, client_usages TEXT NOT NULL, usage INTEGER NOT NULL,"
               " last_access_time INTEGER NOT NULL, accessed INTEGER NOT NULL, persisted INTEGER NOT NULL,"
               " PRIMARY KEY (repository_id, origin), FOREIGN KEY (repository_id) REFERENCES repository(id))"
               " WITHOUT ROWID;"
               "INSERT INTO cache VALUES(1,'20260101');"
               "INSERT INTO repository VALUES(0,'persistent'),(1,'temporary'),(2,'default');"
               "INSERT INTO origin VALUES(2,'','site.example','https://site.example','I10',10,1,1,0),"
               "(1,'','site.example','https://site.example','I1',1,1,1,0),"
               "(2,'','moz-extension://0a1b','moz-extension://0a1b','I5',5,1,1,0);");
    // The key stores the host backwards: site.example becomes elpmaxe.etis, followed by a dot, the
    // scheme and the port. A search for the plain host cannot match this key, only the value
    // beside it, so the test also checks which rows are left.
    inDatabase(firefox / "storage" / "ls-archive.sqlite",
               "CREATE TABLE webappsstore2(originAttributes TEXT, originKey TEXT, scope TEXT, key TEXT, value TEXT);"
               "INSERT INTO webappsstore2 VALUES('','elpmaxe.etis.:https:443','','k','site.example value'),"
               "('','b1a0.:moz-extension','','k','extension value');");
  }

  // Each "-->" line names a file or folder that is gone.
  void expectEachLineGone() {
    for (const std::wstring& line : harness.lines()) {
      // Lines that do not start with a path on C: are passed over, since they name no file that
      // could be looked up.
      if (!line.starts_with(L"-->C:\\")) continue;
      const std::optional<fs::path> host = files.hostPath(text.ToAnsi(line.substr(3)));
      ASSERT_TRUE(host);
      std::error_code error;
      // symlink_status looks at the link itself. Plain exists would follow it and call a link gone
      // when only its target is missing.
      EXPECT_FALSE(fs::exists(fs::symlink_status(*host, error))) << text.ToAnsi(line);
    }
  }

  // The whole line has to match, so a line for a file inside a folder does not count as one for
  // the folder.
  bool hasLine(const std::wstring& line) const {
    const std::vector<std::wstring> lines = harness.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(WebSiteTraces, NoByteAndNoNameOfTheSiteStaysAndExtensionsKeepTheirs) {
  chromeSiteData();
  firefoxSiteData();
  // Both searches must find something before the run. Without this, a helper that planted nothing
  // would let the empty results below pass.
  ASSERT_FALSE(tracesOf(userData, kSite).empty());
  ASSERT_FALSE(tracesOf(firefoxRoot, kSite).empty());

  WebCookies(harness.context);

  // Covers names and bytes at once, so a row that was deleted but left its text in an unused part
  // of the database file fails here too.
  EXPECT_EQ(tracesOf(userData, kSite), std::vector<std::string>{});
  EXPECT_EQ(tracesOf(firefoxRoot, kSite), std::vector<std::string>{});
  EXPECT_EQ(databases.left, std::vector<std::wstring>{});
  expectEachLineGone();
  // Files inside a store get lines of their own besides the folder's. The list picks the hidden,
  // system and read-only ones, the numbered bucket and both Firefox folders, and leaves the
  // remaining lines unchecked.
  for (const std::wstring& folder :
       {chromeAt + L"IndexedDB\\https_site.example_0.indexeddb.leveldb",
        chromeAt + L"IndexedDB\\https_site.example_0.indexeddb.blob",
        chromeAt + L"IndexedDB\\https_site.example_0.indexeddb.leveldb\\.hidden",
        chromeAt + L"IndexedDB\\https_site.example_0.indexeddb.leveldb\\LOCK",
        chromeAt + L"IndexedDB\\https_site.example_0.indexeddb.leveldb\\MANIFEST-000001", chromeAt + L"WebStorage\\1",
        std::wstring(L"C:\\users\\me\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\x.default\\storage\\default\\"
                     L"https+++site.example"),
        std::wstring(L"C:\\users\\me\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\x.default\\storage\\temporary\\"
                     L"https+++site.example")})
    EXPECT_TRUE(hasLine(L"-->" + folder)) << text.ToAnsi(folder);

  // The extensions' own, each where it was.
  EXPECT_EQ(bytesOf(chrome / "IndexedDB" / "chrome-extension_abc_0.indexeddb.leveldb" / "000003.log"),
            "extension record");
  EXPECT_EQ(bytesOf(chrome / "WebStorage" / "2" / "IndexedDB" / "indexeddb.leveldb" / "000003.log"),
            "extension bucket");
  // Exactly the extension's row is left: losing it would be as much a failure as keeping the
  // site's.
  EXPECT_EQ(rowsIn(chrome / "WebStorage" / "QuotaManager", "SELECT storage_key FROM buckets"),
            std::vector<std::string>{"chrome-extension://abc/"});
  EXPECT_EQ(rowsIn(firefox / "storage.sqlite", "SELECT origin FROM origin"),
            std::vector<std::string>{"moz-extension://0a1b"});
  EXPECT_EQ(rowsIn(firefox / "storage.sqlite", "SELECT valid FROM cache"), std::vector<std::string>{"0"})
      << "the record is rebuilt from the folders";
  EXPECT_EQ(rowsIn(firefox / "storage" / "ls-archive.sqlite", "SELECT value FROM webappsstore2"),
            std::vector<std::string>{"extension value"});
  for (const char* kind : {"default", "temporary"})
    EXPECT_TRUE(fs::exists(firefox / "storage" / kind / "moz-extension+++0a1b" / ".metadata-v2")) << kind;
}

// A link inside a site's folder goes as a link: what it leads to stays. Where
// the system can only follow it (Wine shows a link to a file as that file),
// it stays, and so does the folder, named.
TEST_F(WebSiteTraces, ALinkInsideGoesAsALinkOrKeepsTheFolderNamed) {
  if (!hostMakesLinks(drive.root())) GTEST_SKIP() << "this host makes no links (the real files' tests make them)";
  // The links lead here, outside the browser's folders, so following one would cost the user a
  // file that has nothing to do with the site.
  const fs::path documents = me / "Documents";
  // One expectation, folderGoes, decides three checks: whether the folder exists, whether it has a
  // line and whether it is named.
  struct Case {
    const char* name;
    bool wineFileLinks;
    std::function<void()> plant;
    bool folderGoes;
  };
  const Case cases[] = {
      {"a link to a folder", false, [&] { fs::create_directory_symlink(documents, siteStore / "elsewhere"); }, true},
      {"a link to a file", false, [&] { fs::create_symlink(documents / "canary.txt", siteStore / "elsewhere.log"); },
       true},
      {"a link to a folder, as Wine shows it", true,
       [&] { fs::create_directory_symlink(documents, siteStore / "elsewhere"); }, false},
      {"a link to a file, as Wine shows it", true,
       [&] { fs::create_symlink(documents / "canary.txt", siteStore / "elsewhere.log"); }, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // Takes the previous case's link away without following it. Two of the cases leave the store
    // in place, so the next one has to start from an empty folder.
    fs::remove_all(userData);
    harness.status.clear();
    databases.left.clear();
    files.setWineFileLinks(each.wineFileLinks);
    writeFile(documents / "canary.txt", "mine");
    writeFile(siteStore / "000003.log", "site.example record");
    each.plant();

    WebCookies(harness.context);

    EXPECT_EQ(bytesOf(documents / "canary.txt"), "mine");
    // Catches a line written for a link or folder that in fact stayed, which matters most in the
    // two cases where the folder is kept.
    expectEachLineGone();
    const std::wstring folder = chromeAt + L"IndexedDB\\https_site.example_0.indexeddb.leveldb";
    EXPECT_EQ(fs::exists(siteStore), !each.folderGoes);
    EXPECT_EQ(hasLine(L"-->" + folder), each.folderGoes);
    EXPECT_EQ(databases.left, each.folderGoes
                                  ? std::vector<std::wstring>{}
                                  : std::vector<std::wstring>{folder + L" (not all it holds could be erased)"});
  }
}

// A file another program holds keeps its folder: neither gets a line, the
// folder is named, and the rest of what it held is gone.
TEST_F(WebSiteTraces, AFileHeldInUseKeepsItsFolderNamedWithoutALine) {
  writeFile(siteStore / "000003.log", "site.example record");
  writeFile(siteStore / "LOCK", "");
  // Takes the Windows path, not the host's. It has to name the LOCK file written just above, or
  // nothing would be held and the folder would go.
  files.holdInUse(
      "C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\IndexedDB\\"
      "https_site.example_0.indexeddb.leveldb\\LOCK");

  WebCookies(harness.context);

  const std::wstring folder = chromeAt + L"IndexedDB\\https_site.example_0.indexeddb.leveldb";
  // The complete log: the one file that went has a line, while the held file and its folder have
  // none.
  EXPECT_EQ(harness.lines(), std::vector<std::wstring>{L"-->" + folder + L"\\000003.log"});
  EXPECT_TRUE(fs::exists(siteStore / "LOCK"));
  EXPECT_EQ(databases.left, std::vector<std::wstring>{folder + L" (not all it holds could be erased)"});
}

// A site's folder that is itself a link is neither followed nor removed: named.
TEST_F(WebSiteTraces, ASiteFolderThatIsALinkIsNamedAndWhatItLeadsToStays) {
  if (!hostMakesLinks(drive.root())) GTEST_SKIP() << "this host makes no links (the real files' tests make them)";
  writeFile(me / "Documents" / "kept" / "canary.txt", "mine");
  // Only the parent is made, because siteStore has to be free for the link to take its name.
  fs::create_directories(chrome / "IndexedDB");
  fs::create_directory_symlink(me / "Documents" / "kept", siteStore);

  WebCookies(harness.context);

  EXPECT_EQ(bytesOf(me / "Documents" / "kept" / "canary.txt"), "mine");
  EXPECT_TRUE(harness.lines().empty());
  EXPECT_EQ(databases.left,
            std::vector<std::wstring>{chromeAt + L"IndexedDB\\https_site.example_0.indexeddb.leveldb "
                                                 L"(not a folder of its own: a link, or out of reach)"});
}

}  // namespace
}  // namespace tv

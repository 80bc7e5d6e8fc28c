// Firefox's favicons after Browsing History: the icons of pages not
// bookmarked go, and so does a site's root icon (which belongs to no page)
// unless a bookmarked page is on that site, whatever its scheme or "www.".
#include <gtest/gtest.h>

#include <filesystem>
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

// The members are built in the order they are declared, and `databases` and `harness` are given
// `files`, `text` or `registry`, so those have to stay above what uses them.
struct FirefoxFavicons : ::testing::Test {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files{text};
  StandinDatabases databases{files, text};
  StandinRegistry registry;
  CleanerHarness harness{registry, text, false, {.files = &files, .databases = &databases}};
  fs::path firefox = drive.root() / "users" / "me" / "AppData" / "Roaming" / "Mozilla" / "Firefox";
  fs::path profile = firefox / "Profiles" / "x.default";

  FirefoxFavicons() {
    files.mapDrive('C', drive.root());
    for (const char* folder : {"windows", "Program Files", "users/me/Documents"})
      fs::create_directories(drive.root() / folder);
    // `Path` is relative to the folder holding profiles.ini, so it has to lead to the same folder
    // as `profile` above, where the two databases are made.
    writeFile(firefox / "profiles.ini", "[Profile0]\nIsRelative=1\nPath=Profiles/x.default\n");
    // One page visited on a.example, one bookmarked on b.example.
    inDatabase(profile / "places.sqlite",
               std::string(kFirefoxPlacesSchema) +
                   "INSERT INTO moz_origins VALUES(1,'https://','a.example',1),(2,'https://','b.example',1);"
                   "INSERT INTO moz_places VALUES(1,'https://a.example/visited','A','elpmaxe.a.',2,0,1,100,1,'g1',1,"
                   "1,0),(2,'https://b.example/bookmarked','B','elpmaxe.b.',1,0,0,100,2,'g2',2,2,0);"
                   "INSERT INTO moz_historyvisits VALUES(1,0,1,1,1),(2,0,2,2,1);"
                   "INSERT INTO moz_bookmarks VALUES(1,2,NULL,0,0,'','root________'),(2,1,2,1,0,'B','bookmark0001');");
    inDatabase(profile / "favicons.sqlite",
               "CREATE TABLE moz_icons(id INTEGER PRIMARY KEY, icon_url TEXT NOT NULL,"
               " fixed_icon_url_hash INTEGER NOT NULL, width INTEGER NOT NULL DEFAULT 0,"
               " root INTEGER NOT NULL DEFAULT 0, color INTEGER, expire_ms INTEGER NOT NULL DEFAULT 0, data BLOB);"
               "CREATE TABLE moz_pages_w_icons(id INTEGER PRIMARY KEY, page_url TEXT NOT NULL,"
               " page_url_hash INTEGER NOT NULL);"
               "CREATE TABLE moz_icons_to_pages(page_id INTEGER NOT NULL, icon_id INTEGER NOT NULL,"
               " expire_ms INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (page_id, icon_id)) WITHOUT ROWID;"
               "INSERT INTO moz_icons VALUES"
               "(1,'https://a.example/favicon.ico',1,16,1,NULL,0,'a-root-icon'),"
               "(2,'https://b.example/favicon.ico',2,16,1,NULL,0,'b-root-icon'),"
               "(3,'http://www.b.example/favicon.ico',3,16,1,NULL,0,'b-www-root-icon'),"
               "(4,'https://a.example/page.png',4,16,0,NULL,0,'a-page-icon'),"
               "(5,'https://b.example/page.png',5,16,0,NULL,0,'b-page-icon'),"
               "(6,'https://a.example:8443/favicon.ico',6,16,1,NULL,0,'a-port-root-icon');"
               "INSERT INTO moz_pages_w_icons VALUES(1,'https://a.example/visited',1),"
               "(2,'https://b.example/bookmarked',2);"
               "INSERT INTO moz_icons_to_pages VALUES(1,4,0),(2,5,0);");
  }
};

// Only b.example has a bookmark. Icons 2 and 3 therefore stay as its root icons and icon 5 as the
// icon of the bookmarked page, while 1, 4 and 6 go with a.example.
TEST_F(FirefoxFavicons, ASitesRootIconStaysOnlyWhereAPageIsBookmarked) {
  WebHistory(harness.context);

  // Ordering by id fixes the sequence, so the surviving icons 2, 3 and 5 can be compared as a
  // list.
  EXPECT_EQ(rowsIn(profile / "favicons.sqlite", "SELECT icon_url FROM moz_icons ORDER BY id"),
            (std::vector<std::string>{"https://b.example/favicon.ico", "http://www.b.example/favicon.ico",
                                      "https://b.example/page.png"}));
  EXPECT_EQ(rowsIn(profile / "favicons.sqlite", "SELECT page_url FROM moz_pages_w_icons"),
            std::vector<std::string>{"https://b.example/bookmarked"});
  // A deleted row can leave its bytes in a database's free space, where no query shows them. The
  // files of the whole profile are therefore searched for the text itself, places.sqlite included.
  for (const char* erased : {"a.example", "a-root-icon", "a-page-icon", "a-port-root-icon"})
    EXPECT_EQ(filesHolding(profile, erased), std::vector<std::string>{}) << erased << " is still readable";
}

}  // namespace
}  // namespace tv

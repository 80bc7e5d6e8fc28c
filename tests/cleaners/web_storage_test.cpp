// The cookie cleaner's last step on the stand-in: the browser's web storage,
// emptied in both local application data folders, and nothing beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cleaners/cleaners.h"
#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Runs Cookies against a scratch host folder mapped as drive C and checks both the lines it writes
// and what is left on the host's disk. The constructor gives Local and LocalLow the same tree: a
// DOMStore with one container holding one file, and a file next to the store. Each test reshapes
// that tree if it needs to, then runs the cleaner through the harness's context. Members are built
// in declaration order, so text, files and registry must stay above the harness that uses them.
struct WebStorage : ::testing::Test {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files{text};
  StandinRegistry registry;
  CleanerHarness harness{registry, text, false, {.files = &files}};

  WebStorage() {
    files.mapDrive('C', drive.root());
    files.setFolder(KnownFolder::LocalAppData, L"C:\\Local");
    // The expected lines have a single separator after LocalLow, so this trailing backslash must
    // not come out doubled.
    files.setFolder(KnownFolder::LocalAppDataLow, L"C:\\LocalLow\\");  // as some systems give it
    for (const char* local : {"Local", "LocalLow"}) {
      const fs::path browser = drive.root() / local / "Microsoft" / "Internet Explorer";
      fs::create_directories(browser / "DOMStore" / "AB12CD34");
      makeHostFile(browser / "DOMStore" / "AB12CD34" / "www.example[1].xml");
      makeHostFile(browser / "keep me.dat");
    }
  }
};

TEST_F(WebStorage, BothStoresAreEmptiedAndWhatLiesBesideThemStays) {
  Cookies(harness.context);
  std::vector<std::wstring> lines = harness.lines();
  // Sorting frees the check from the order in which the folders are visited. LocalLow sorts first
  // because 'L' (0x4C) is below the backslash (0x5C) that follows Local.
  std::sort(lines.begin(), lines.end());
  // Only the files have lines; the container AB12CD34 goes without one.
  EXPECT_EQ(lines, (std::vector<std::wstring>{
                       L"-->C:\\LocalLow\\Microsoft\\Internet Explorer\\DOMStore\\AB12CD34\\www.example[1].xml",
                       L"-->C:\\Local\\Microsoft\\Internet Explorer\\DOMStore\\AB12CD34\\www.example[1].xml",
                   }));
  for (const char* local : {"Local", "LocalLow"}) {
    SCOPED_TRACE(local);
    const fs::path browser = drive.root() / local / "Microsoft" / "Internet Explorer";
    EXPECT_TRUE(fs::is_directory(browser / "DOMStore"));
    EXPECT_TRUE(fs::is_empty(browser / "DOMStore")) << "its containers go with what they held";
    EXPECT_TRUE(fs::exists(browser / "keep me.dat"));
  }
}

TEST_F(WebStorage, AStoreThatIsALinkIsNotFollowed) {
  if (!hostMakesLinks(drive.root())) GTEST_SKIP() << "this host makes no links (the real files' tests make them)";
  const fs::path low = drive.root() / "LocalLow" / "Microsoft" / "Internet Explorer";
  fs::remove_all(low / "DOMStore");
  // The link leads to the folder above the other store, so following it would reach both "keep
  // me.dat" and that store's file.
  fs::create_directory_symlink(drive.root() / "Local" / "Microsoft" / "Internet Explorer", low / "DOMStore");
  // Local's own store would otherwise be emptied by right, and the checks below could not tell
  // that from a followed link.
  files.forgetFolder(KnownFolder::LocalAppData);
  Cookies(harness.context);
  EXPECT_TRUE(harness.lines().empty());
  EXPECT_TRUE(fs::exists(drive.root() / "Local" / "Microsoft" / "Internet Explorer" / "keep me.dat"));
  EXPECT_TRUE(fs::exists(drive.root() / "Local" / "Microsoft" / "Internet Explorer" / "DOMStore" / "AB12CD34" /
                         "www.example[1].xml"));
}

TEST_F(WebStorage, ALinkAboveTheStoreAtAnyLevelIsNotFollowed) {
  if (!hostMakesLinks(drive.root())) GTEST_SKIP() << "this host makes no links (the real files' tests make them)";
  // Each level below the local application data, made a link to a look-alike
  // tree elsewhere whose store holds someone's file.
  for (const fs::path& level : {fs::path("Microsoft"), fs::path("Microsoft") / "Internet Explorer"}) {
    SCOPED_TRACE(level.string());
    const fs::path elsewhere = drive.root() / "elsewhere";
    fs::remove_all(elsewhere);
    // remove_all takes a link as a link, so the second round starts afresh without reaching
    // through the first round's.
    fs::remove_all(drive.root() / "LocalLow");
    // Each level needs its own look-alike: a link at Microsoft finds the store under "Internet
    // Explorer", a link at "Internet Explorer" finds it directly below.
    fs::create_directories(elsewhere / "Internet Explorer" / "DOMStore");
    fs::create_directories(elsewhere / "DOMStore");
    makeHostFile(elsewhere / "Internet Explorer" / "DOMStore" / "mine.txt");
    makeHostFile(elsewhere / "DOMStore" / "mine.txt");
    // Only the link's parent is made, since the link's own name must be free.
    fs::create_directories((drive.root() / "LocalLow" / level).parent_path());
    fs::create_directory_symlink(elsewhere, drive.root() / "LocalLow" / level);
    files.forgetFolder(KnownFolder::LocalAppData);
    harness.status.clear();

    Cookies(harness.context);

    EXPECT_TRUE(harness.lines().empty());
    EXPECT_TRUE(fs::exists(elsewhere / "Internet Explorer" / "DOMStore" / "mine.txt"));
    EXPECT_TRUE(fs::exists(elsewhere / "DOMStore" / "mine.txt"));
  }
}

}  // namespace
}  // namespace tv

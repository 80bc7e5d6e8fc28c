// The stores sites and extensions share in a Chromium profile, on the
// stand-in: a site's keys go with a line for the site, an extension's stay
// byte for byte, no file of the store keeps an erased origin, the preview
// writes the same lines and changes nothing, and a store that is held,
// linked, damaged or of an unknown layout stays whole and is named.
//
// The stand-in reaches stores with POSIX calls; on a Windows host it reaches
// none, and the real backend's tests (tests/win32) hold the same cases.
#ifdef __linux__
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cleaners/cleaners.h"
#include "cleaners/web_level_stores.h"
#include "platform/preview/preview_platform.h"
#include "platform/standin/level_stores_standin.h"
#include "platform/standin/registry_standin.h"
#include "tests/cleaners/browser_profiles.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/level_store_files.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The stand-in's stores, with what a clean leaves alone noted.
class NotingLevelStores : public StandinLevelStores {
 public:
  using StandinLevelStores::StandinLevelStores;
  // Only records the item and does not call the base class. The preview's notes land here too, so
  // a test that runs both finds two entries.
  void leftAlone(const std::wstring& item) override { left.push_back(item); }
  std::vector<std::wstring> left;
};

// The one extension origin in both kinds of store. `extensionEntries` looks for it anywhere in a
// key to decide what must survive.
constexpr const char* kExtension = "chrome-extension://abcdefghijklmnopabcdefghijklmnop";

// Local Storage as Chromium keeps it: a site's keys and an extension's.
StoreEntries localStorage() {
  // The `s` suffix matters for the keys with a NUL between origin and name: as a plain literal,
  // such a key would end at the NUL and lose its name.
  return {{"VERSION", "1"},
          {"META:https://site.example", "\x08\x80\x80\x04\x10\x20"s},
          {"METAACCESS:https://site.example", "\x08\x01"s},
          {"_https://site.example\0\x01theme"s, "\x01site-secret-value"s},
          {"_https://site.example\0\x01token"s, "\x01site-secret-token"s},
          {"META:https://other.example", "\x08\x01"s},
          {"_https://other.example\0\x01x"s, "\x01other-secret"s},
          {"META:"s + kExtension, "\x08\x01"s},
          {"_"s + kExtension + "\0\x01setting"s, "\x01extension-kept-value"s}};
}

// Filtered from `localStorage()` rather than written out, so the two cannot drift apart. Of the
// nine entries three remain: VERSION, the extension's META entry and its one setting.
StoreEntries extensionEntries() {
  StoreEntries kept;
  for (const auto& [key, value] : localStorage())
    if (key == "VERSION" || key.find(kExtension) != std::string::npos) kept[key] = value;
  return kept;
}

// Declaration order counts here: `stores` is built from `files` and `text`, and `harness` holds
// pointers to `files` and `stores`, so it comes after them.
struct WebLevelStores : ::testing::Test {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files{text};
  NotingLevelStores stores{files, text};
  StandinRegistry registry;
  CleanerHarness harness{registry, text, true, {.files = &files, .levelStores = &stores}};
  fs::path profile =
      drive.root() / "users" / "me" / "AppData" / "Local" / "Google" / "Chrome" / "User Data" / "Default";
  fs::path local = profile / "Local Storage" / "leveldb";
  fs::path perTab = profile / "Session Storage";
  // Ends in a backslash, so the tests append a store's relative path directly to get the name used
  // in status lines and notes.
  std::wstring at = L"C:\\users\\me\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\";

  WebLevelStores() {
    files.mapDrive('C', drive.root());
    for (const char* folder : {"windows", "Program Files", "users/me/Documents"})
      fs::create_directories(drive.root() / folder);
    writeFile(profile / "Preferences", "{}");
  }

  // Runs the same cleaner in a second harness whose services all come from a `PreviewPlatform`
  // laid over the fixture's own platform. `preview` is declared first and so outlives the harness
  // that points into it. The lines are returned rather than added to `harness`, which lets a test
  // compare the two runs.
  std::vector<std::wstring> preview() {
    PreviewPlatform preview(harness.platform);
    CleanerHarness previewed(preview.registry, preview.text, true,
                             {.files = &preview.files,
                              .kernel = &preview.kernel,
                              .urlCache = &preview.urlCache,
                              .urlHistory = &preview.urlHistory,
                              .databases = &preview.databases,
                              .levelStores = &preview.levelStores});
    WebCookies(previewed.context);
    return previewed.lines();
  }
};

// The entries are checked once from tables and once from the log alone, since LevelDB keeps recent
// writes in the log until they are moved to a table.
TEST_F(WebLevelStores, SitesLocalStorageGoesExtensionsStaysAndNoErasedByteIsLeft) {
  for (bool compacted : {true, false}) {
    SCOPED_TRACE(compacted ? "keys in tables" : "keys in the log only");
    fs::remove_all(local);
    harness.status.clear();
    writeStore(local, localStorage(), compacted);
    const auto before = filesBelow(local);

    // The preview has to run first, because after the clean there would be no site entries left
    // for it to report.
    const std::vector<std::wstring> previewed = preview();
    EXPECT_EQ(filesBelow(local), before) << "the preview changed the store";
    WebCookies(harness.context);

    // A site gets one line however many entries it has: site.example has four, namely two metadata
    // entries and two keys. The comparison also fixes the order, with other.example first.
    EXPECT_EQ(harness.lines(), (std::vector<std::wstring>{L"-->https://other.example (local storage)",
                                                          L"-->https://site.example (local storage)"}));
    EXPECT_EQ(previewed, harness.lines());
    // Reading the store back shows only its live entries. It proves that the extension's values
    // survived and that the store still opens.
    EXPECT_EQ(readStore(local), extensionEntries());
    // Deleting a key in LevelDB only adds a deletion marker, and the old key and value stay in the
    // files until compaction. This search of the raw files is what proves that they are gone.
    for (const char* erased : {"site.example", "other.example", "site-secret", "other-secret"})
      EXPECT_EQ(filesHolding(local, erased), std::vector<std::string>{}) << erased << " is still readable";
    EXPECT_TRUE(stores.left.empty());
    // A handle left open would not show in the lines or the files, so the count is checked on its
    // own.
    EXPECT_EQ(files.openHandleCount(), 0);
  }
}

// A namespace entry's value is the number of the map that holds its data. Map 1 belongs to the
// site alone and goes, map 2 belongs to the extension, and map 3 is named by both in the second
// namespace, so its data stays while the site's entry pointing to it goes.
TEST_F(WebLevelStores, PerTabStorageOfSitesGoesAndAMapAnExtensionSharesStays) {
  const std::string id1 = "dabc53e1_8291_4de5_824f_dab8aa69c846", id2 = "0bc0e3a1_1111_4de5_824f_dab8aa69c846";
  writeStore(perTab, {{"version", "1"},
                      {"next-map-id", "4"},
                      {"namespace-" + id1 + "-https://site.example/", "1"},
                      {"namespace-" + id2 + "-https://site.example/", "3"},
                      {"namespace-" + id1 + "-" + kExtension + "/", "2"},
                      {"namespace-" + id2 + "-" + kExtension + "/", "3"},
                      {"map-1-k", "site-tab-secret"},
                      {"map-2-k", "extension-tab-value"},
                      {"map-3-k", "shared-map-value"}});
  WebCookies(harness.context);

  // The site appears in two namespaces but is reported once.
  EXPECT_EQ(harness.lines(), std::vector<std::wstring>{L"-->https://site.example/ (per-tab storage)"});
  EXPECT_EQ(readStore(perTab), (StoreEntries{{"version", "1"},
                                             {"next-map-id", "4"},
                                             {"namespace-" + id1 + "-" + kExtension + "/", "2"},
                                             {"namespace-" + id2 + "-" + kExtension + "/", "3"},
                                             {"map-2-k", "extension-tab-value"},
                                             {"map-3-k", "shared-map-value"}}));
  for (const char* erased : {"site.example", "site-tab-secret"})
    EXPECT_EQ(filesHolding(perTab, erased), std::vector<std::string>{}) << erased << " is still readable";
}

TEST_F(WebLevelStores, AStoreABrowserHoldsIsLeftWholeWithALineToCloseIt) {
  writeStore(local, localStorage());
  // The browser's lock: another open of LOCK, locked for writing.
  const int browser = ::open((local / "LOCK").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(browser, 0);
  // Zeroing matters: a start and length of 0 cover the whole file, and the kernel requires `l_pid`
  // to be 0 for this kind of lock.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  // An open file description lock belongs to this one `open`, so it conflicts with another open of
  // LOCK even within the same process. An ordinary `F_SETLK` lock belongs to the process and would
  // not stand in the way of a clean run by this same test.
  ASSERT_EQ(::fcntl(browser, F_OFD_SETLK, &whole), 0);
  const auto before = filesBelow(local);

  const std::vector<std::wstring> previewed = preview();
  WebCookies(harness.context);

  const std::wstring line = L"Close Google Chrome to clean it: " + at + L"Local Storage\\leveldb is in use";
  EXPECT_EQ(harness.lines(), std::vector<std::wstring>{line});
  EXPECT_EQ(previewed, harness.lines());
  // Compared after both runs, so neither the preview nor the clean may touch any file of the held
  // store.
  EXPECT_EQ(filesBelow(local), before);
  ASSERT_EQ(stores.left.size(), 2u);  // by the preview, then by the clean
  EXPECT_EQ(stores.left[1], at + L"Local Storage\\leveldb (in use: close Google Chrome)");
  ::close(browser);
}

// A store that cannot be cleaned safely: whatever it leads to stays as it was.
TEST_F(WebLevelStores, LinksDamageAndUnknownKeysLeaveTheStoreAndWhatItLeadsToWhole) {
  if (!hostMakesLinks(drive.root())) GTEST_SKIP() << "this host makes no symbolic links";
  const fs::path outside = drive.root() / "users" / "me" / "Documents" / "outside";
  // The store's first file whose name begins with `prefix` or ends in it.
  auto fileOf = [&](const std::string& prefix) {
    // The extension has to match whole and the name only at its start: ".ldb" finds a table, and
    // "MANIFEST" finds the manifest whatever number follows. With several tables it returns
    // whichever the directory lists first.
    for (const auto& entry : fs::directory_iterator(local))
      if (entry.path().filename().string().starts_with(prefix) || entry.path().extension().string() == prefix)
        return entry.path();
    return fs::path();
  };
  // Moves the file out and returns its new path. The old name is then free for a link, and the
  // link leads to the very content the store had, so only the link itself can be the reason to
  // refuse.
  auto moveOut = [&](const fs::path& file) {
    fs::create_directories(outside);
    const fs::path moved = outside / file.filename();
    fs::rename(file, moved);
    return moved;
  };
  struct Case {
    const char* name;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"the store folder a link to a store outside",
       [&] {
         // The store outside is complete and valid, so a clean that followed the link would
         // succeed in erasing it.
         writeStore(outside / "leveldb", localStorage());
         fs::remove_all(local);
         fs::create_directory_symlink(outside / "leveldb", local);
       }},
      {"CURRENT a link to a file outside", [&] { fs::create_symlink(moveOut(local / "CURRENT"), local / "CURRENT"); }},
      {"a table a link to a file outside",
       [&] {
         // The path is kept in a variable because once the file is moved, `fileOf` could no longer
         // find it under that name.
         const fs::path table = fileOf(".ldb");
         fs::create_symlink(moveOut(table), table);
       }},
      {"a table hard-linked outside",
       [&] {
         // A hard link leaves the table looking like a plain file inside the store. Only its link
         // count shows that writing to it would also change the copy outside.
         fs::create_directories(outside);
         fs::create_hard_link(fileOf(".ldb"), outside / "table-copy");
       }},
      {"the manifest hard-linked outside",
       [&] {
         fs::create_directories(outside);
         fs::create_hard_link(fileOf("MANIFEST"), outside / "manifest-copy");
       }},
      {"LOCK a link to a file outside",
       [&] {
         // The name has to be free first, since `create_symlink` fails on an existing entry.
         fs::remove(local / "LOCK");
         fs::create_directories(outside);
         writeFile(outside / "lock-target", "outside");
         fs::create_symlink(outside / "lock-target", local / "LOCK");
       }},
      {"a key of a layout not known",
       [&] {
         // The key is neither VERSION nor of the META:, METAACCESS: or underscore forms that
         // `localStorage()` uses.
         writeStore(local, {{"SOMETHING-ELSE", "site.example"}});
       }},
      {"a damaged table",
       [&] {
         std::string bytes = bytesOf(fileOf(".ldb"));
         // XOR with a nonzero value always changes the byte, so the table is surely damaged while
         // its length stays the same.
         bytes[bytes.size() / 3] ^= 0x55;
         writeFile(fileOf(".ldb"), bytes);
       }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // `remove_all` deletes a symbolic link itself and not what it points to, so a link planted in
    // the round before is cleared here and its target by the next line.
    fs::remove_all(profile / "Local Storage");
    fs::remove_all(outside);
    harness.status.clear();
    stores.left.clear();
    writeStore(local, localStorage());
    each.plant();
    // Both snapshots are taken after planting, so the state to be preserved includes the link or
    // the damage.
    const auto storeBefore = filesBelow(profile / "Local Storage");
    // Some cases plant nothing outside, and the folder does not exist then. The empty value only
    // gives the variable its type and is not compared unless the folder turns up.
    const auto outsideBefore = fs::exists(outside) ? filesBelow(outside) : decltype(storeBefore){};

    WebCookies(harness.context);

    EXPECT_EQ(harness.lines(), std::vector<std::wstring>{});
    EXPECT_EQ(filesBelow(profile / "Local Storage"), storeBefore);
    if (fs::exists(outside)) {
      EXPECT_EQ(filesBelow(outside), outsideBefore);
    }
    // Exactly one note per refused store. This stops the test before the next line indexes an
    // empty vector.
    ASSERT_EQ(stores.left.size(), 1u);
    // Only the path and the opening bracket are pinned, because the reason inside the bracket
    // differs from case to case.
    EXPECT_TRUE(stores.left[0].starts_with(at + L"Local Storage\\leveldb (")) << text.ToAnsi(stores.left[0]);
    EXPECT_EQ(files.openHandleCount(), 0);
  }
}

// The scheme has to stand at the very start and be followed by "://". An extension named after
// "^0" in a site's origin does not make it an extension's, while an extension's origin stays one
// when a site follows it.
TEST(ExtensionOrigins, AreKnownByTheirSchemeOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"chrome-extension://abc", true},
      {"extension://abc", true},
      {"moz-extension://abc", true},
      {"https://chrome-extension.example", false},
      {"https://a.example/^0chrome-extension://abc", false},
      {"chrome-extension", false},
      {"", false},
      {"chrome-extension://abc/^0https://a.example", true},
  };
  for (const auto& [origin, extension] : cases) EXPECT_EQ(isExtensionOrigin(origin), extension) << origin;
}

}  // namespace
}  // namespace tv
#endif

// What the watch of a clean reports as not erased, and what it leaves out:
// registry values and cache entries that are there and whose deletion was
// refused; whatever the folders emptied still hold, but what is left there on
// purpose.
#include "platform/watch/watched_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/standin/registry_standin.h"
#include "platform/standin/url_cache_standin.h"
#include "registry/registry_values.h"
#include "tests/platform/ansi_path_rules.h"
#include "tests/platform/standin_files_fixture.h"
#include "tests/registry/latin1_text.h"
#include "tests/registry/link_cases.h"

namespace tv {
namespace {

std::vector<std::string> texts(const NotErased& notErased) {
  std::vector<std::string> texts;
  for (const NotErased::Item& item : notErased.items()) texts.push_back(item.text);
  return texts;
}

bool deleteThroughHandle(Files& files, const std::string& path) {
  ScopedFileHandle file(files, files.CreateFileA(path, kRemovalAccess, kShareReadWriteDelete, kOpenEntryItself));
  if (!file) return false;
  files.SetFileAttributesByHandle(file.get(), FILE_ATTRIBUTE_ARCHIVE_);
  return files.SetFileDispositionByHandle(file.get(), 1) != 0;
}

using WatchedFilesTest = StandinFilesTest;

// A clean's walk in small: each folder listed (as the folder cleaner lists
// what it empties), then every entry it meant to erase tried. Afterwards the
// watch names exactly what is left and not left on purpose.
TEST_F(WatchedFilesTest, NamesWhatTheFoldersEmptiedStillHoldButWhatStaysOnPurpose) {
  namespace fs = std::filesystem;
  for (const bool wineFileLinks : {false, true}) {
    SCOPED_TRACE(wineFileLinks ? "links to files shown as files, as Wine shows them" : "links as reparse points");
    ScratchDrive scratch;
    StandinFiles disk(text);
    disk.mapDrive('C', scratch.root());
    disk.setWineFileLinks(wineFileLinks);
    disk.setFolder(KnownFolder::InternetCache, L"C:\\cache");
    disk.setFolder(KnownFolder::Cookies, L"C:\\cookies");
    disk.setFolder(KnownFolder::History, L"C:\\history");
    const fs::path root = scratch.root();
    for (const char* folder : {"w/walked", "w/unlisted", "w/keeps", "w/erased", "outside", "cache/Content.IE5/AB12CD34",
                               "cookies/sub", "history/History.IE5"})
      fs::create_directories(root / folder);
    for (const char* file : {"w/gone.txt", "w/held.txt", "w/refused.txt", "w/.hidden", "w/system.dat", "w/index.dat",
                             "w/keeps/.kept", "w/erased/a.tmp", "outside/target.txt", "outside/twin.txt",
                             "cache/Content.IE5/index.dat", "cache/Content.IE5/page.htm", "cookies/index.dat",
                             "cookies/me@a.txt", "cookies/sub/index.dat", "history/History.IE5/index.dat"})
      makeHostFile(root / file);
    makeHostFile(root / "w" / hostName(L"\u03b1\u03b2\u03b3.txt"));  // "???.txt" in the code page
    if (hostMakesLinks(root)) {                                      // a host that makes none (Wine) leaves them out
      fs::create_symlink(root / "outside" / "target.txt", root / "w" / "link.txt");
      fs::create_directory_symlink(root / "outside", root / "w" / "link to folder");
    }
#ifndef _WIN32  // the stand-in counts a file's names on a POSIX host only
    fs::create_hard_link(root / "outside" / "twin.txt", root / "w" / "twin.txt");
    ASSERT_TRUE(disk.SetFileAttributesA("C:\\w\\twin.txt", FILE_ATTRIBUTE_READONLY_));
#endif
    ASSERT_TRUE(disk.SetFileAttributesA("C:\\w\\system.dat", FILE_ATTRIBUTE_SYSTEM_));
    disk.holdInUse("C:\\w\\held.txt");
    for (const char* index : {"C:\\cache\\Content.IE5\\index.dat", "C:\\cookies\\index.dat",
                              "C:\\cookies\\sub\\index.dat", "C:\\history\\History.IE5\\index.dat", "C:\\w\\index.dat"})
      disk.holdInUse(index);  // mapped by the Internet layer, or held like any file

    NotErased notErased;
    WatchedFiles watched(disk, text, notErased);
    std::vector<DirEntry> entries;
    EXPECT_TRUE(watched.ListFolder("C:\\outside", &entries)) << "a listing outside every section";
    notErased.beginSection(0);
    for (const char* folder : {"C:\\w", "C:\\w\\walked\\", "C:\\w\\keeps", "C:\\w\\erased"})
      EXPECT_TRUE(watched.ListFolder(folder, &entries)) << folder;
    notErased.beginSection(1);
    for (const char* folder : {"C:\\cache", "C:\\cache\\Content.IE5", "C:\\cache\\Content.IE5\\AB12CD34", "C:\\cookies",
                               "C:\\cookies\\sub", "C:\\history", "C:\\history\\History.IE5"})
      EXPECT_TRUE(watched.ListFolder(folder, &entries)) << folder;

    // The clean: what it tries goes or stays; what it passes over stays.
    EXPECT_TRUE(deleteThroughHandle(watched, "C:\\w\\gone.txt"));
    EXPECT_FALSE(deleteThroughHandle(watched, "C:\\w\\held.txt"));
    EXPECT_TRUE(deleteThroughHandle(watched, "C:\\w\\erased\\a.tmp"));
    EXPECT_TRUE(watched.RemoveDirectoryA("C:\\w\\erased"));
    for (const char* index :
         {"C:\\cache\\Content.IE5\\index.dat", "C:\\cookies\\index.dat", "C:\\history\\History.IE5\\index.dat"})
      EXPECT_FALSE(deleteThroughHandle(watched, index));
    EXPECT_TRUE(deleteThroughHandle(watched, "C:\\cookies\\me@a.txt"));
    makeHostFile(root / "w" / "new.txt");  // written by another program after the listing: never met

    watched.collect();
    std::vector<std::string> named;
    std::vector<int> sections;
    for (const NotErased::Item& item : notErased.items()) {
      named.push_back(item.text);
      sections.push_back(item.section);
      EXPECT_FALSE(item.listed) << item.text;
    }
    // By folder in the order first listed, by name within one.
    EXPECT_EQ(named, (std::vector<std::string>{
                         "C:\\w\\held.txt",     // held by another program
                         "C:\\w\\index.dat",    // the name alone makes no index file
                         "C:\\w\\refused.txt",  // never tried, and nothing keeps it on purpose
                         "C:\\w\\unlisted",     // a folder the clean could not list
                         "C:\\cache\\Content.IE5\\page.htm",
                         "C:\\cookies\\sub\\index.dat",  // not at a container's root
                     }));
    EXPECT_EQ(sections, (std::vector<int>{0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(disk.openHandleCount(), 0);
  }
}

TEST(WatchedRegistry, NamesAValueThatIsThereAndWasNotDeleted) {
  const char* kKey = "Software\\Lists";
  const struct {
    const char* what;
    std::function<void(StandinRegistry&)> arrange;
    const char* key;
    const char* name;
    bool named;
  } cases[] = {
      {"deleted", [](StandinRegistry&) {}, kKey, "a", false},
      {"a missing value", [](StandinRegistry&) {}, kKey, "z", false},
      {"a missing key", [](StandinRegistry&) {}, "Software\\Nowhere", "a", false},
      {"a failed delete",
       [](StandinRegistry& r) { r.failNext(StandinRegistry::Op::DeleteValue, ERROR_ACCESS_DENIED_); }, kKey, "a", true},
      {"a failed delete of a missing value",
       [](StandinRegistry& r) { r.failNext(StandinRegistry::Op::DeleteValue, ERROR_ACCESS_DENIED_); }, kKey, "z",
       false},
      {"a key refusing full access", [&](StandinRegistry& r) { r.refuseFullAccess(HKEY_CURRENT_USER_, kKey); }, kKey,
       "a", true},
      {"a key refusing full access, the value missing",
       [&](StandinRegistry& r) { r.refuseFullAccess(HKEY_CURRENT_USER_, kKey); }, kKey, "z", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandinRegistry registry;
    registry.setString(HKEY_CURRENT_USER_, kKey, "a", "text");
    c.arrange(registry);
    NotErased notErased;
    WatchedRegistry watched(registry, notErased);
    // As the list cleaners delete: open with full access, delete whatever the open gave.
    ScopedRegKey key(watched);
    watched.RegOpenKeyExA(HKEY_CURRENT_USER_, c.key, 0, KEY_ALL_ACCESS_, key.put());
    watched.RegDeleteValueA(key.get(), c.name);
    key.close();
    EXPECT_EQ(texts(notErased), c.named ? std::vector<std::string>{"HKCU\\" + std::string(c.key) + "\\" + c.name}
                                        : std::vector<std::string>{});
    EXPECT_EQ(registry.openKeyCount(), 0);
  }
}

// Names that a plain path reads as another entry or a device, left in a
// folder emptied: each is named, not taken for a look-alike of a name the
// code page cannot spell, since the watch opens each name as it is spelt.
// Wine gives the final path of "x." or "y " without its trailing dot or space.
class WineFinalPaths : public AnsiPathRules {
 public:
  using AnsiPathRules::AnsiPathRules;
  bool GetFinalPathNameByHandleW(FileHandle file, std::wstring* path) override {
    if (!AnsiPathRules::GetFinalPathNameByHandleW(file, path)) return false;
    while (path->ends_with(L'.') || path->ends_with(L' ')) path->pop_back();
    return true;
  }
};

TEST_F(WatchedFilesTest, NamesEntriesAPlainPathWouldReadAsAnotherName) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows host makes none of these names; the end-to-end suite makes them under Wine";
#endif
  const std::vector<std::string> names = {"aux.txt", "con", "x.", "y "};
  std::filesystem::create_directories(host(L"C:\\w"));
  for (const std::string& name : names) makeHostFile(host(L"C:\\w") / name);
  for (const bool wine : {false, true}) {
    SCOPED_TRACE(wine ? "final paths as Wine gives them" : "final paths as Windows gives them");
    makeHostFile(host(L"C:\\w") / "x");  // what "C:\w\x." names in a plain path
    AnsiPathRules windowsRules(files);
    WineFinalPaths wineRules(files);
    Files& rules = wine ? static_cast<Files&>(wineRules) : windowsRules;
    NotErased notErased;
    WatchedFiles watched(rules, text, notErased);
    notErased.beginSection(0);
    std::vector<DirEntry> entries;
    ASSERT_TRUE(watched.ListFolder("C:\\w", &entries));
    EXPECT_TRUE(deleteThroughHandle(watched, "C:\\w\\x"));
    watched.collect();
    std::vector<std::string> expected;
    for (const std::string& name : names) expected.push_back("C:\\w\\" + name);
    EXPECT_EQ(texts(notErased), expected);
  }
}

// The list cleaners read a value's text, write it to the status list, then
// delete it: a value read so whose delete failed is named as listed, so that
// the summary does not count it as erased.
TEST(WatchedRegistry, TellsWhetherAValueNotErasedWasReadAsTextJustBefore) {
  const char* kKey = "Software\\Lists";
  const struct {
    const char* what;
    const char* read;  // the value read before the delete, or none
    const char* data;  // of value "a"
    bool listed;
  } cases[] = {
      {"its text read", "a", "text", true},
      {"nothing read", nullptr, "text", false},
      {"another value read", "b", "text", false},
      {"its empty text read", "a", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandinRegistry registry;
    registry.setString(HKEY_CURRENT_USER_, kKey, "a", c.data);
    registry.setString(HKEY_CURRENT_USER_, kKey, "b", "other");
    NotErased notErased;
    WatchedRegistry watched(registry, notErased);
    Latin1Text text;
    Module1 module(watched, text);
    if (c.read != nullptr) module.GetRegString(HKEY_CURRENT_USER_, L"Software\\Lists", text.FromAnsi(c.read), L"");
    registry.failNext(StandinRegistry::Op::DeleteValue, ERROR_ACCESS_DENIED_);
    module.DeleteRegValue(HKEY_CURRENT_USER_, L"Software\\Lists", L"a");
    const std::vector<NotErased::Item> items = notErased.items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "HKCU\\Software\\Lists\\a");
    EXPECT_EQ(items[0].listed, c.listed);
  }
}

// A list read by listing its key: a key that refuses even the listing's
// read-only open is named as the key, since none of its entries can be known;
// a key that is not there, or that may be read, is not (its entries are
// named as their deletions fail).
TEST(WatchedRegistry, NamesAKeyThatRefusesToBeListed) {
  const char* kKey = "Software\\Lists";
  const struct {
    const char* what;
    std::function<void(StandinRegistry&)> arrange;
    const char* key;
    std::vector<std::string> named;
  } cases[] = {
      {"a key listed", [](StandinRegistry&) {}, kKey, {}},
      {"a missing key", [](StandinRegistry&) {}, "Software\\Nowhere", {}},
      {"a key that may be read only",
       [&](StandinRegistry& r) { r.refuseFullAccess(HKEY_CURRENT_USER_, kKey); },
       kKey,
       {}},
      {"a key that may not be read",
       [](StandinRegistry& r) { r.failNext(StandinRegistry::Op::OpenKeyEx, ERROR_ACCESS_DENIED_); },
       kKey,
       {"HKCU\\Software\\Lists"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandinRegistry registry;
    registry.setString(HKEY_CURRENT_USER_, kKey, "1", "text");
    c.arrange(registry);
    NotErased notErased;
    WatchedRegistry watched(registry, notErased);
    Latin1Text text;
    Module1 module(watched, text);
    const std::vector<std::wstring> names = module.GetRegValueNames(HKEY_CURRENT_USER_, text.FromAnsi(c.key));
    EXPECT_EQ(names.size(), c.named.empty() && c.key == std::string(kKey) ? 1u : 0u);
    EXPECT_EQ(texts(notErased), c.named);
    EXPECT_EQ(registry.openKeyCount(), 0);
  }
}

TEST(WatchedRegistry, NamesNothingThatOnlyALinkLeadsTo) {
  // The list's key is a link to a canary key; nothing of the list is there to
  // erase, whether the link opens with full access or refuses it.
  const char* kList = "Software\\Lists";
  for (bool refuses : {false, true}) {
    for (const LinkCase& c : LinkCases()) {
      if (c.call != LinkCall::DeleteRegValue || !c.onLink) continue;
      SCOPED_TRACE(std::string(c.what) + (refuses ? ", the link refusing full access" : ""));
      StandinRegistry registry;
      registry.setString(HKEY_CURRENT_USER_, "Software\\Precious", "0", "zero");
      registry.setString(HKEY_CURRENT_USER_, "Software\\Precious", "1", "one");
      registry.makeLink(HKEY_CURRENT_USER_, kList,
                        StandinRegistry::keyObjectName(HKEY_CURRENT_USER_, "Software\\Precious"));
      if (refuses) registry.refuseFullAccess(HKEY_CURRENT_USER_, kList);
      NotErased notErased;
      WatchedRegistry watched(registry, notErased);
      Latin1Text text;
      Module1 module(watched, text);
      MakeLinkCall(module, HKEY_CURRENT_USER_, L"Software\\Lists", c);
      EXPECT_EQ(texts(notErased), std::vector<std::string>{});
      EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, "Software\\Precious"), c.canaryLeft);
      EXPECT_EQ(registry.openKeyCount(), 0);
    }
  }
}

TEST(WatchedUrlCache, NamesAnEntryTheCacheKept) {
  StandinUrlCache cache;
  cache.add("http://a.example/");
  cache.add("http://held.example/");
  cache.holdInUse("http://held.example/");
  NotErased notErased;
  WatchedUrlCache watched(cache, notErased);
  EXPECT_TRUE(watched.DeleteUrlCacheEntryA("http://a.example/"));
  EXPECT_FALSE(watched.DeleteUrlCacheEntryA("http://a.example/"));  // gone already: erased
  EXPECT_FALSE(watched.DeleteUrlCacheEntryA("http://held.example/"));
  EXPECT_EQ(watched.GetLastError(), ERROR_SHARING_VIOLATION_) << "the caller still sees why";
  EXPECT_EQ(texts(notErased), std::vector<std::string>{"http://held.example/"});
}

// An entry asked about while an option ran and not deleted is named once
// the clean is over, if the cache still holds it; one deleted, one gone
// meanwhile, and one asked about outside every option are not.
TEST(WatchedUrlCache, NamesAnEntryAskedAboutAndLeftThatTheCacheStillHolds) {
  StandinUrlCache cache;
  for (const char* url :
       {"http://deleted.example/", "http://left.example/", "http://gone.example/", "http://outside.example/"})
    cache.add(url);
  NotErased notErased;
  WatchedUrlCache watched(cache, notErased);
  auto ask = [&](const char* url) {
    DWORD size = 0;
    watched.GetUrlCacheEntryInfoA(url, nullptr, &size);
  };
  ask("http://outside.example/");
  notErased.beginSection(1);
  for (const char* url : {"http://deleted.example/", "http://left.example/", "http://gone.example/"}) ask(url);
  ask("http://never.example/");
  EXPECT_TRUE(watched.DeleteUrlCacheEntryA("http://deleted.example/"));
  notErased.beginSection(NotErased::kNoSection);
  cache.remove("http://gone.example/");
  EXPECT_EQ(texts(notErased), std::vector<std::string>{}) << "known only once the clean is over";
  watched.collect();
  ASSERT_EQ(texts(notErased), std::vector<std::string>{"http://left.example/"});
  EXPECT_EQ(notErased.items()[0].section, 1);
}

}  // namespace
}  // namespace tv

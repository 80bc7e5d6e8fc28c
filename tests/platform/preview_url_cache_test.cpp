// The preview's Internet cache against the stand-in's: the same calls on two
// copies, one through the preview, one for real, give the same answers; the
// previewed copy stays exactly as it was. An entry deleted takes its local
// file with it, in the preview's files too; the history cleared takes the
// history's entries.
#include "platform/preview/preview_url_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/preview/preview_url_history.h"
#include "platform/standin/standin_url_history.h"
#include "platform/standin/url_cache_standin.h"
#include "tests/platform/host_tree.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

// The cache listed as the program lists it: each entry's size asked, then
// fetched into a block of that size. Its URL and type, with the texts read
// through the pointers the entry holds.
std::vector<std::string> listCache(UrlCache& cache) {
  std::vector<std::string> lines;
  std::vector<std::uint8_t> block;
  auto fileEntry = [&] {
    std::uintptr_t url = 0, local = 0;
    DWORD type = 0;
    std::memcpy(&url, block.data() + 8, sizeof url);
    std::memcpy(&local, block.data() + 16, sizeof local);
    std::memcpy(&type, block.data() + 24, sizeof type);
    const auto base = reinterpret_cast<std::uintptr_t>(block.data());
    EXPECT_TRUE(url >= base && url < base + block.size()) << "the URL lies in the block";
    std::string line = reinterpret_cast<const char*>(url) + std::string(" type ") + std::to_string(type);
    if (local) line += std::string(" file ") + reinterpret_cast<const char*>(local);
    lines.push_back(line);
  };
  DWORD size = 0;
  if (cache.FindFirstUrlCacheEntryA(nullptr, nullptr, &size)) ADD_FAILURE() << "a size query opens nothing";
  if (cache.GetLastError() != ERROR_INSUFFICIENT_BUFFER_) return lines;
  block.assign(size, 0);
  const UrlCacheFind find = cache.FindFirstUrlCacheEntryA(nullptr, block.data(), &size);
  if (!find) return lines;
  fileEntry();
  for (;;) {
    size = 0;
    cache.FindNextUrlCacheEntryA(find, nullptr, &size);
    if (cache.GetLastError() != ERROR_INSUFFICIENT_BUFFER_) {
      lines.push_back("end " + std::to_string(cache.GetLastError()));
      break;
    }
    block.assign(size, 0);
    if (!cache.FindNextUrlCacheEntryA(find, block.data(), &size)) break;
    fileEntry();
  }
  cache.FindCloseUrlCache(find);
  return lines;
}

void seed(StandinUrlCache& cache) {
  cache.add({"http://a.example/", NORMAL_CACHE_ENTRY_, "C:\\cache\\a.htm", "HTTP/1.1 200 OK", "htm"});
  cache.add("Cookie:user@a.example/", COOKIE_CACHE_ENTRY_);
  cache.add("http://b.example/logo.png");
  cache.add("http://c.example/");
}

// Files for a preview whose steps never reach a file.
struct NoFiles {
  ScratchDrive drive;
  StandinText text;
  StandinFiles real{text};
  PreviewFiles files{real};
  NoFiles() { real.mapDrive('C', drive.root()); }
};

TEST(PreviewUrlCache, ListsAndDeletesAsTheCacheWouldAndChangesNothing) {
  using Step = std::function<std::string(UrlCache&)>;
  auto remove = [](const char* url) {
    return [url](UrlCache& c) {
      return c.DeleteUrlCacheEntryA(url) ? std::string("ok") : "failed " + std::to_string(c.GetLastError());
    };
  };
  auto list = [](UrlCache& c) {
    std::string text;
    for (const std::string& line : listCache(c)) text += line + "; ";
    return text;
  };
  const std::vector<std::pair<const char*, Step>> steps = {
      {"the whole cache", list},
      {"an entry deleted", remove("http://a.example/")},
      {"a cookie deleted", remove("Cookie:user@a.example/")},
      {"deleted again", remove("http://a.example/")},
      {"a URL the cache lacks", remove("http://nowhere.example/")},
      {"the cache afterwards", list},
      {"the rest deleted",
       [&](UrlCache& c) { return remove("http://b.example/logo.png")(c) + remove("http://c.example/")(c); }},
      {"an empty cache", list},
  };
  StandinUrlCache previewed, cleaned;
  seed(previewed);
  seed(cleaned);
  NoFiles noFiles;
  PreviewUrlCache preview(previewed, noFiles.files);
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    EXPECT_EQ(step(preview), step(cleaned));
  }
  EXPECT_EQ(previewed.urls(), (std::vector<std::string>{"http://a.example/", "Cookie:user@a.example/",
                                                        "http://b.example/logo.png", "http://c.example/"}));
  EXPECT_EQ(previewed.callCount(StandinUrlCache::Op::Delete), 0);
  EXPECT_EQ(previewed.openFindCount(), 0);
}

// An entry that changes between its size query and its fetch is tried as
// often as the program's cache listing tries one (kUrlCacheFetchTries): so
// the preview's enumeration ends at the same entry as the listing would.
TEST(PreviewUrlCache, AnEntryThatKeepsChangingIsTriedAsOftenAsTheListingTriesOne) {
  const struct {
    int changes;  // b grows between its size query and its fetch at each of its first `changes` tries
    std::vector<std::string> urls;
  } cases[] = {
      {kUrlCacheFetchTries - 1, {"a:1", "b:2", "c:3"}},
      {kUrlCacheFetchTries, {"a:1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.changes);
    StandinUrlCache real;
    for (const char* url : {"a:1", "b:2", "c:3"}) real.add(url);
    // A try that fails reports b's size twice: to the size query, and to the
    // fetch that finds it grown. It grows after the first of the two.
    int sizesOfB = 0;
    real.afterSizeReported = [&](const std::string& url) {
      if (url != "b:2" || ++sizesOfB % 2 == 0 || sizesOfB > 2 * c.changes) return;
      real.add({"b:2", NORMAL_CACHE_ENTRY_, {}, std::string(16 * sizesOfB, 'g'), {}});
    };
    NoFiles noFiles;
    PreviewUrlCache preview(real, noFiles.files);
    // One enumeration of the preview (one of the real cache), each entry
    // fetched into a block large enough for it.
    std::vector<std::uint8_t> block(4096);
    std::vector<std::string> urls;
    DWORD size = static_cast<DWORD>(block.size());
    const UrlCacheFind find = preview.FindFirstUrlCacheEntryA(nullptr, block.data(), &size);
    ASSERT_TRUE(find);
    do {
      std::uintptr_t url = 0;
      std::memcpy(&url, block.data() + 8, sizeof url);
      urls.emplace_back(reinterpret_cast<const char*>(url));
      size = static_cast<DWORD>(block.size());
    } while (preview.FindNextUrlCacheEntryA(find, block.data(), &size));
    EXPECT_TRUE(preview.FindCloseUrlCache(find));
    EXPECT_EQ(urls, c.urls);
    EXPECT_EQ(real.openFindCount(), 0);
  }
}

// The cache a clean reads at start: deleted entries met later in an open
// enumeration are passed over, as the real cache passes over them.
TEST(PreviewUrlCache, AnEntryDeletedDuringAnEnumerationIsPassedOver) {
  StandinUrlCache real;
  seed(real);
  NoFiles noFiles;
  PreviewUrlCache preview(real, noFiles.files);
  std::vector<std::uint8_t> block(4096);
  DWORD size = static_cast<DWORD>(block.size());
  const UrlCacheFind find = preview.FindFirstUrlCacheEntryA(nullptr, block.data(), &size);
  ASSERT_TRUE(find);
  ASSERT_TRUE(preview.DeleteUrlCacheEntryA("Cookie:user@a.example/"));
  size = static_cast<DWORD>(block.size());
  ASSERT_TRUE(preview.FindNextUrlCacheEntryA(find, block.data(), &size));
  std::uintptr_t url = 0;
  std::memcpy(&url, block.data() + 8, sizeof url);
  EXPECT_STREQ(reinterpret_cast<const char*>(url), "http://b.example/logo.png");
  EXPECT_TRUE(preview.FindCloseUrlCache(find));
}

// The cache as Windows and Wine delete an entry: its local file goes too
// (DeleteFileW), and the entry goes even when the file cannot.
class CacheDeletingFiles : public UrlCache {
 public:
  CacheDeletingFiles(StandinUrlCache& cache, Files& files) : cache_(cache), files_(files) {}
  UrlCacheFind FindFirstUrlCacheEntryA(const char* pattern, void* entryInfo, DWORD* size) override {
    return cache_.FindFirstUrlCacheEntryA(pattern, entryInfo, size);
  }
  BOOL FindNextUrlCacheEntryA(UrlCacheFind find, void* entryInfo, DWORD* size) override {
    return cache_.FindNextUrlCacheEntryA(find, entryInfo, size);
  }
  BOOL FindCloseUrlCache(UrlCacheFind find) override { return cache_.FindCloseUrlCache(find); }
  BOOL GetUrlCacheEntryInfoA(const std::string& url, void* entryInfo, DWORD* size) override {
    return cache_.GetUrlCacheEntryInfoA(url, entryInfo, size);
  }
  BOOL DeleteUrlCacheEntryA(const std::string& url) override {
    const auto file = localFiles_.find(url);
    if (!cache_.DeleteUrlCacheEntryA(url)) return FALSE_;
    if (file != localFiles_.end()) files_.DeleteFileA(file->second);
    return TRUE_;
  }
  DWORD GetLastError() override { return cache_.GetLastError(); }

  void add(StandinUrlCache::Entry entry) {
    if (!entry.localFile.empty()) localFiles_[entry.url] = entry.localFile;
    cache_.add(std::move(entry));
  }

 private:
  StandinUrlCache& cache_;
  Files& files_;
  std::map<std::string, std::string> localFiles_;
};

// One copy of a profile's cache and its folders:
//   C:\cache\a.htm  ro.htm (read-only)  held.htm (held in use)  other.htm
//   C:\cookies\me@a.txt
// the entries: a.example with a.htm, ro.example with ro.htm, held.example
// with held.htm, d.example without a file, a cookie with me@a.txt.
struct CacheCopy {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files{text};
  StandinUrlCache cache;
  CacheDeletingFiles deleting{cache, files};

  CacheCopy() {
    files.mapDrive('C', drive.root());
    std::filesystem::create_directories(drive.root() / "cache");
    std::filesystem::create_directories(drive.root() / "cookies");
    for (const char* name : {"cache/a.htm", "cache/ro.htm", "cache/held.htm", "cache/other.htm", "cookies/me@a.txt"})
      makeHostFile(drive.root() / name);
    EXPECT_TRUE(files.SetFileAttributesA("C:\\cache\\ro.htm", FILE_ATTRIBUTE_READONLY_));
    files.holdInUse("C:\\cache\\held.htm");
    deleting.add({"http://a.example/", NORMAL_CACHE_ENTRY_, "C:\\cache\\a.htm", "", "htm"});
    deleting.add({"http://ro.example/", NORMAL_CACHE_ENTRY_, "C:\\cache\\ro.htm", "", "htm"});
    deleting.add({"http://held.example/", NORMAL_CACHE_ENTRY_, "C:\\cache\\held.htm", "", "htm"});
    deleting.add({"http://d.example/", NORMAL_CACHE_ENTRY_, "", "", ""});
    deleting.add({"Cookie:me@a.example/", COOKIE_CACHE_ENTRY_, "C:\\cookies\\me@a.txt", "", "txt"});
  }
};

std::string folderNames(Files& files, const std::string& folder) {
  std::vector<DirEntry> entries;
  if (!files.ListFolder(folder, &entries)) return "failed " + std::to_string(files.GetLastError());
  std::vector<std::string> names;
  for (const DirEntry& e : entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& n : names) text += n + " ";
  return text;
}

// The folder cleaner after the cache cleaner meets the folders the cache's
// deletions left: the preview's files answer as the real ones do.
TEST(PreviewUrlCache, AnEntryDeletedTakesItsLocalFileWithIt) {
  using Step = std::function<std::string(UrlCache&, Files&)>;
  auto remove = [](const char* url) {
    return [url](UrlCache& c, Files&) {
      return c.DeleteUrlCacheEntryA(url) ? std::string("ok") : "failed " + std::to_string(c.GetLastError());
    };
  };
  auto list = [](const char* folder) { return [folder](UrlCache&, Files& f) { return folderNames(f, folder); }; };
  auto attributes = [](const char* path) {
    return [path](UrlCache&, Files& f) { return std::to_string(f.GetFileAttributesA(path)); };
  };
  const std::vector<std::pair<const char*, Step>> steps = {
      {"an entry with a file, before any listing", remove("http://a.example/")},
      {"its folder", list("C:\\cache")},
      {"its file", attributes("C:\\cache\\a.htm")},
      {"an entry whose file is read-only", remove("http://ro.example/")},
      {"an entry whose file is held", remove("http://held.example/")},
      {"an entry without a file", remove("http://d.example/")},
      {"the folder: what could not go stays", list("C:\\cache")},
      {"a cookie with its file", remove("Cookie:me@a.example/")},
      {"the cookies' folder", list("C:\\cookies")},
      {"an entry deleted again", remove("http://a.example/")},
  };
  CacheCopy previewed, cleaned;
  const std::vector<std::string> before = hostTree(previewed.drive.root(), previewed.files, "C:");
  PreviewFiles files(previewed.files);
  PreviewUrlCache cache(previewed.cache, files);
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    EXPECT_EQ(step(cache, files), step(cleaned.deleting, cleaned.files));
  }
  EXPECT_EQ(hostTree(previewed.drive.root(), previewed.files, "C:"), before);
  EXPECT_NE(hostTree(cleaned.drive.root(), cleaned.files, "C:"), before) << "the real copy did change";
  EXPECT_EQ(previewed.cache.callCount(StandinUrlCache::Op::Delete), 0);
  EXPECT_EQ(files.deleted(), std::vector<std::string>{}) << "the cache deleted them, not the program";
  EXPECT_EQ(previewed.files.openHandleCount(), 0);
}

// Clearing the history empties the history's containers: its entries are
// passed over afterwards and are no longer there to delete. Nothing is cleared.
TEST(PreviewUrlCache, TheHistoryClearedTakesTheHistoryEntriesOut) {
  StandinUrlCache real;
  real.add("Visited: me@http://a.example/");
  real.add("http://a.example/");
  real.add(":2024010120240108: me@http://a.example/");
  real.add("Cookie:me@a.example/", COOKIE_CACHE_ENTRY_);
  StandinUrlHistory realHistory;
  NoFiles noFiles;
  PreviewUrlCache cache(real, noFiles.files);
  PreviewUrlHistory history(realHistory, cache);

  ComObject object;
  ASSERT_EQ(history.CreateUrlHistory(&object), 0);
  EXPECT_EQ(history.ClearHistory(object), 0);
  history.Release(object);
  EXPECT_EQ(listCache(cache),
            (std::vector<std::string>{"http://a.example/ type 1", "Cookie:me@a.example/ type 1048576", "end 259"}));
  EXPECT_FALSE(cache.DeleteUrlCacheEntryA("Visited: me@http://a.example/"));
  EXPECT_EQ(cache.GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND_));
  EXPECT_TRUE(cache.DeleteUrlCacheEntryA("http://a.example/"));

  EXPECT_EQ(realHistory.calls, (std::vector<std::string>{"create", "release"}));
  EXPECT_EQ(real.urls().size(), 4u);
  EXPECT_EQ(listCache(cache), (std::vector<std::string>{"Cookie:me@a.example/ type 1048576", "end 259"}));
}

}  // namespace
}  // namespace tv

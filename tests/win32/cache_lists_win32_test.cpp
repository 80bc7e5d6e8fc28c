// The cache listing and cleaners on WinINet's cache of this prefix's user:
// entries committed with CommitUrlCacheEntryA, read back with the raw calls.
// Every entry a test commits is gone when it ends, so the cache is left as found.
#include <windows.h>
// after windows.h, which it needs
#include <wininet.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cleaners/cache_local_file.h"
#include "platform/standin/registry_standin.h"
#include "platform/win32/kernel_win32.h"
#include "platform/win32/text_win32.h"
#include "platform/win32/url_cache_win32.h"
#include "tests/cleaners/cache_cases.h"

namespace tv {
namespace {

// Put into the last error before a call, so that the code read afterwards must have been set by
// that call and is not left from an earlier one.
constexpr ::DWORD kPoisonError = 0xdeadbeef;

// Every URL of the cache, in the order an enumeration gives them.
std::vector<std::string> enumerate() {
  // A null handle gives an empty list, which is how the tests see an empty cache. A FALSE from the
  // next call ends the loop whatever its reason, so each entry must fit in the 4096 bytes.
  std::vector<std::string> urls;
  std::vector<char> buffer(4096);
  ::DWORD size = static_cast<::DWORD>(buffer.size());
  auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
  HANDLE find = FindFirstUrlCacheEntryA(nullptr, entry, &size);
  if (find == nullptr) return urls;
  do {
    // Copies the text out before the next call overwrites the buffer that it points into.
    urls.emplace_back(entry->lpszSourceUrlName);
    // The size goes both ways: the call leaves the bytes used by the entry in it. Without this
    // reset, a 200-byte entry followed by a 300-byte one would fail as too small and cut the list
    // short.
    size = static_cast<::DWORD>(buffer.size());
  } while (FindNextUrlCacheEntryA(find, entry, &size));
  FindCloseUrlCache(find);
  return urls;
}

// A buffer too small for the texts: the structure is written with no text
// pointers, and nothing past it.
void expectStructureOnly(const std::vector<std::uint8_t>& buffer) {
  DWORD structSize = 0;
  // The fields are copied out of the raw bytes with memcpy, at the offsets the portable code uses,
  // so this also checks those offsets against what WinINet writes.
  std::uintptr_t url = 1;
  std::memcpy(&structSize, buffer.data(), sizeof structSize);
  std::memcpy(&url, buffer.data() + kCacheEntryUrlOffset, sizeof url);
  EXPECT_EQ(structSize, kCacheEntryInfoSize);
  EXPECT_EQ(url, 0u) << "no URL";
  // The caller must have filled the buffer with 0xCC; any other value past the structure is a byte
  // the call wrote.
  for (std::size_t i = kCacheEntryInfoSize; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xCC) << "byte " << i;
}

// Lets the shared cache cases run on WinINet. Each URL is remembered once its commit succeeds, and
// whatever the test or a cleaner has not deleted by then goes in the destructor.
class RealCache : public cache_cases::TestCache {
 public:
  ~RealCache() override {
    // The result is not looked at, since a cleaner or the test itself has often deleted the entry
    // already.
    for (const std::string& url : committed_) DeleteUrlCacheEntryA(url.c_str());
  }
  void add(const std::string& url, DWORD type) override {
    FILETIME never{};
    // The entry has no local file and both its times are zero. A failed assertion returns from
    // add() only, so the URL is not remembered and the test goes on, marked as failed.
    ASSERT_TRUE(CommitUrlCacheEntryA(url.c_str(), nullptr, never, never, type, nullptr, 0, nullptr, nullptr))
        << url << " error " << GetLastError();
    committed_.insert(url);
  }
  std::vector<std::string> urls() override { return enumerate(); }

 private:
  std::set<std::string> committed_;
};

struct CacheListsWin32 : ::testing::Test {
  StandinRegistry registry;
  Win32Text text;
  Win32Kernel kernel;
  Win32UrlCache urlCache;
  CleanerHarness h{registry, text, false, {.kernel = &kernel, .urlCache = &urlCache}};
  RealCache cache;

  // A fatal failure here keeps the test body from running, so a cache that holds a user's entries
  // is never handed to the cleaners.
  void SetUp() override {
    // The cleaners delete every entry they list: only what a test commits may be there.
    ASSERT_EQ(enumerate(), std::vector<std::string>{}) << "the prefix's cache must start empty";
  }
};

TEST_F(CacheListsWin32, ListsTheCacheInOrderAndEachCleanerErasesItsListOnce) {
  cache_cases::checkListingAndCleaning(cache, h);
  // Read while the fixture still lives, so it is the cleaners that emptied the cache and not the
  // destructor of RealCache.
  EXPECT_EQ(enumerate(), std::vector<std::string>{});
}

// Goes from a size query to a buffer one byte short, then to one that fits, and follows the single
// entry to its end and its deletion.
TEST_F(CacheListsWin32, AnEntryIsTheStructureFollowedByItsUrlInTheSameBuffer) {
  cache.add("http://layout.example/page.html", NORMAL_CACHE_ENTRY_);
  DWORD size = 0;
  SetLastError(kPoisonError);
  EXPECT_FALSE(urlCache.FindFirstUrlCacheEntryA(nullptr, nullptr, &size)) << "a size query opens nothing";
  EXPECT_EQ(urlCache.GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER_));
  ASSERT_GT(size, kCacheEntryInfoSize);
  // The 16 bytes beyond the needed size would show a write past the end.
  std::vector<std::uint8_t> buffer(size + 16, 0xCC);
  // A separate variable, so that size keeps the needed value for the call that must succeed. The
  // short call raises small by one, back to that value.
  DWORD small = size - 1;
  EXPECT_FALSE(urlCache.FindFirstUrlCacheEntryA(nullptr, buffer.data(), &small));
  EXPECT_EQ(small, size);
  expectStructureOnly(buffer);

  ScopedUrlCacheFind find(urlCache, urlCache.FindFirstUrlCacheEntryA(nullptr, buffer.data(), &size));
  ASSERT_TRUE(find);
  DWORD structSize = 0;
  std::memcpy(&structSize, buffer.data(), sizeof structSize);
  EXPECT_EQ(structSize, kCacheEntryInfoSize);
  std::uintptr_t url = 0;
  std::memcpy(&url, buffer.data() + kCacheEntryUrlOffset, sizeof url);
  const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
  // The URL pointer must lead into this same buffer, behind the structure and before the end of
  // the entry, so the text lives only as long as the buffer does.
  EXPECT_GE(url, start + kCacheEntryInfoSize);
  EXPECT_LT(url, start + size);
  EXPECT_STREQ(reinterpret_cast<const char*>(url), "http://layout.example/page.html");

  // SetUp found the cache empty and one entry was added, so the enumeration ends here and asks for
  // no bytes.
  size = 0;
  EXPECT_FALSE(urlCache.FindNextUrlCacheEntryA(find.get(), nullptr, &size));
  EXPECT_EQ(size, 0u) << "no entry is left";
  EXPECT_EQ(urlCache.GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS_));
  EXPECT_TRUE(find.close());

  SetLastError(kPoisonError);
  EXPECT_TRUE(urlCache.DeleteUrlCacheEntryA("http://layout.example/page.html"));
  // The second deletion finds nothing, and the error read next is its own, as the first one
  // succeeded.
  EXPECT_FALSE(urlCache.DeleteUrlCacheEntryA("http://layout.example/page.html"));
  EXPECT_EQ(urlCache.GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND_));
}

TEST_F(CacheListsWin32, AnEntryDeletedMeanwhileIsReportedAndOneAddedAfterTheListingStays) {
  cache.add("http://gone.example/", NORMAL_CACHE_ENTRY_);
  cache.add("http://kept.example/", NORMAL_CACHE_ENTRY_);
  LoadCacheLists(h.context);
  ASSERT_EQ(h.List2.listCount(), 2);
  ASSERT_TRUE(DeleteUrlCacheEntryA("http://gone.example/"));
  cache.add("http://later.example/", NORMAL_CACHE_ENTRY_);
  // Works from the list loaded earlier and not from a new enumeration: the entry deleted since
  // still gets its line, and the one added since is not touched.
  IETemp(h.context);
  std::vector<std::wstring> lines = h.lines();
  // Sorted because the test does not rely on the order in which WinINet lists the two.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"-->http://gone.example/", L"-->http://kept.example/"}));
  EXPECT_EQ(enumerate(), std::vector<std::string>{"http://later.example/"});
}

// The entry asked for again before its deletion: a size query, then the
// entry with the full path of its local file, as WinINet gives it.
TEST_F(CacheListsWin32, AnEntryAskedForAgainGivesItsSizeThenItsLocalFile) {
  const char* url = "http://info.example/page.htm";
  char path[MAX_PATH] = {};
  // WinINet chooses the local file's name and writes it to path; the empty file made there next is
  // what the commit attaches to the entry.
  ASSERT_TRUE(CreateUrlCacheEntryA(url, 0, "htm", path, 0));
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  FILETIME never{};
  // Committed directly and not through cache.add(), so RealCache does not know this URL and the
  // test has to delete it itself below.
  ASSERT_TRUE(CommitUrlCacheEntryA(url, path, never, never, NORMAL_CACHE_ENTRY, nullptr, 0, nullptr, nullptr));

  DWORD size = 0;
  SetLastError(kPoisonError);
  EXPECT_FALSE(urlCache.GetUrlCacheEntryInfoA(url, nullptr, &size));
  EXPECT_EQ(urlCache.GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER_));
  EXPECT_GT(size, kCacheEntryInfoSize);
  const AskedEntry asked = askCacheEntry(urlCache, url);
  EXPECT_TRUE(asked.held);
  EXPECT_EQ(asked.localFile, path);

  SetLastError(kPoisonError);
  size = 0;
  EXPECT_FALSE(urlCache.GetUrlCacheEntryInfoA("http://absent.example/", nullptr, &size));
  EXPECT_EQ(urlCache.GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND_));
  EXPECT_FALSE(askCacheEntry(urlCache, "http://absent.example/").held);

  EXPECT_TRUE(DeleteUrlCacheEntryA(url));
  EXPECT_EQ(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES) << "its file went with it";
}

}  // namespace
}  // namespace tv

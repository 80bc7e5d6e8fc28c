// The cache listing and the two cache cleaners on the stand-in cache: the
// shared road, and what a changing, failing or odd cache does to them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "cleaners/cleaners.h"
#include "cleaners/listed_cache_entries.h"
#include "cleaners/cache_listing.h"
#include "platform/files.h"
#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cache_cases.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/registry/latin1_text.h"

namespace tv {
namespace {

using cache_cases::Wide;
using CacheOp = StandinUrlCache::Op;

// Runs the cache listing and the IETemp and Cookies cleaners on caches that change, fail or hold
// odd records, then checks lists, status lines, calls made and resources left. LoadCacheLists
// meets an entry in two steps, a size query and a fetch into a block allocated between them; many
// tests step into that gap through afterSizeReported or failNext. The cleaners work from the lists
// and not from a new enumeration, so a test has to list before it cleans.
class StandinTestCache : public cache_cases::TestCache {
 public:
  explicit StandinTestCache(StandinUrlCache& cache) : cache_(cache) {}
  void add(const std::string& url, DWORD type) override { cache_.add(url, type); }
  std::vector<std::string> urls() override { return cache_.urls(); }

 private:
  StandinUrlCache& cache_;
};

// The order of the members matters: h is built from registry and text, and cache and kernel are
// references into h, so each must come after what it uses.
struct CacheListsTest : ::testing::Test {
  StandinRegistry registry;
  Latin1Text text;
  CleanerHarness h{registry, text};
  StandinUrlCache& cache = h.standinCache;
  StandinKernel& kernel = h.standinKernel;

  void seed(const std::vector<std::string>& urls) {
    // rfind with position 0 can match only at the start, so a URL counts as a cookie when it
    // begins with "Cookie", capital included.
    for (const std::string& url : urls) cache.add(url, url.rfind("Cookie", 0) == 0 ? COOKIE_CACHE_ENTRY_ : 1);
  }
  static std::vector<std::wstring> wide(const std::vector<std::string>& urls) {
    std::vector<std::wstring> out;
    for (const std::string& url : urls) out.push_back(Wide(url));
    return out;
  }
  // Every enumeration was closed and every block given back.
  void expectNothingHeld() {
    EXPECT_EQ(cache.openFindCount(), 0);
    EXPECT_EQ(kernel.regionCount(), 0);
  }
};

TEST_F(CacheListsTest, ListsTheCacheInOrderAndEachCleanerErasesItsListOnce) {
  StandinTestCache testCache(cache);
  cache_cases::checkListingAndCleaning(testCache, h);
  expectNothingHeld();
  // Every seed lands in one of the two lists, so the two passes together leave the cache empty.
  EXPECT_TRUE(cache.urls().empty());
}

TEST_F(CacheListsTest, AnEmptyCacheMakesOneSizeQueryAndNoEnumeration) {
  LoadCacheLists(h.context);
  // The single call finds no entry, so there is no size to allocate for, nothing to fetch and no
  // enumeration to close.
  EXPECT_EQ(cache.calls().size(), 1u);
  EXPECT_EQ(h.List2.listCount() + h.List3.listCount(), 0);
  EXPECT_TRUE(kernel.calls().empty()) << "no block for no entry";
  IETemp(h.context);
  Cookies(h.context);
  EXPECT_TRUE(h.lines().empty());
  // The flags say that a pass has run, not that it deleted something: they are set for empty lists
  // too.
  EXPECT_TRUE(h.CacheDone);
  EXPECT_TRUE(h.CookiesDone);
}

TEST_F(CacheListsTest, EntriesThatChangeBetweenSizeQueryAndFetchAreListedOnceOrNotAtAll) {
  // Each entry's size query is answered, then the cache changes before the fetch.
  struct Case {
    const char* what;
    std::vector<std::string> seeded;
    std::string vanishing;  // goes right after its size is reported
    std::vector<std::string> listed;
  };
  // The size of the following entry picks the path. When it fits the block sized for the vanished
  // one, the fetch succeeds and delivers the next entry, which must be filed under its own URL.
  // When it is larger, as after "a:1" goes, the fetch fails and the entry has to be sized again.
  const Case cases[] = {
      {"the first goes; the next fits the block",
       {"a:long address one", "b:two", "c:three"},
       "a:long address one",
       {"b:two", "c:three"}},
      {"the first goes; the next is larger",
       {"a:1", "b:a much longer address", "c:3"},
       "a:1",
       {"b:a much longer address", "c:3"}},
      {"a middle one goes; the next is larger",
       {"a:1", "b:2", "c:a much longer address"},
       "b:2",
       {"a:1", "c:a much longer address"}},
      {"the last goes", {"a:1", "b:2"}, "b:2", {"a:1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new harness for each case keeps the entries, the hook and the list items of one case out
    // of the next.
    CleanerHarness fresh(registry, text);
    fresh.standinCache.afterSizeReported = [&](const std::string& url) {
      if (url == c.vanishing) fresh.standinCache.remove(url);
    };
    for (const std::string& url : c.seeded) fresh.standinCache.add(url);
    LoadCacheLists(fresh.context);
    EXPECT_EQ(fresh.List2.items(), wide(c.listed));
    EXPECT_EQ(fresh.standinCache.openFindCount(), 0);
  }
}

TEST_F(CacheListsTest, ABlockThatCannotBeHadEndsTheListing) {
  seed({"a:1", "b:2", "c:3", "d:4"});
  // The failure is armed before the listing starts, so it hits the block for "a:1", the first one
  // asked for.
  kernel.failNext(StandinKernel::Op::VirtualAlloc, ERROR_NOT_ENOUGH_MEMORY_);
  LoadCacheLists(h.context);
  EXPECT_TRUE(h.List2.items().empty()) << "no block for the first entry: nothing is listed";
  EXPECT_EQ(cache.calls().size(), 1u) << "the size query only";
  expectNothingHeld();

  CleanerHarness third(registry, text);
  for (const char* url : {"a:1", "b:2", "c:3", "d:4"}) third.standinCache.add(url);
  int reported = 0;
  third.standinCache.afterSizeReported = [&](const std::string&) {
    // Sizes are reported for a, b and c in turn, so the third report is c's. Arming the failure
    // only now lets the blocks for a and b succeed.
    if (++reported == 3) third.standinKernel.failNext(StandinKernel::Op::VirtualAlloc, ERROR_NOT_ENOUGH_MEMORY_);
  };
  LoadCacheLists(third.context);
  EXPECT_EQ(third.List2.items(), wide({"a:1", "b:2"})) << "ended at the third entry, tried once";
  // The first entry is read through FindFirst, so the FindNext calls begin with b.
  EXPECT_EQ(third.standinCache.callCount(CacheOp::FindNext), 3) << "size query and fetch of b, size query of c";
  EXPECT_EQ(third.standinCache.openFindCount(), 0);
  EXPECT_EQ(third.standinKernel.regionCount(), 0);
}

TEST_F(CacheListsTest, ASizeQueryWithoutASizeEndsTheListingAndAFailedFetchIsTriedAgain) {
  seed({"a:1", "b:2", "c:3"});
  // "a:1" comes through FindFirst, so the first FindNext is b's size query. Without a size there
  // is no block to ask for, and the listing stops before "c:3" as well.
  cache.failNext(CacheOp::FindNext, ERROR_ACCESS_DENIED_);  // the size query of "b:2" reports nothing
  LoadCacheLists(h.context);
  EXPECT_EQ(h.List2.items(), wide({"a:1"}));
  expectNothingHeld();

  CleanerHarness fresh(registry, text);
  for (const char* url : {"a:1", "b:2", "c:3"}) fresh.standinCache.add(url);
  int queries = 0;
  // The fetch after the second size query fails: its block stays zero and nothing is filed.
  fresh.standinCache.afterSizeReported = [&](const std::string&) {
    // The second report is b's, so the failing call is b's fetch. The failure is used up by that
    // call, and the next try reads b; the retry reports b's size again, which raises the count to
    // 3 and arms nothing more.
    if (++queries == 2) fresh.standinCache.failNext(CacheOp::FindNext, ERROR_ACCESS_DENIED_);
  };
  LoadCacheLists(fresh.context);
  EXPECT_EQ(fresh.List2.items(), wide({"a:1", "b:2", "c:3"})) << "no entry twice, none from a stale block";
}

TEST_F(CacheListsTest, FetchesThatKeepFailingEndTheListingAfterThreeTries) {
  // The listing asked for ever when the entry after the first one changed at
  // every try, or could be sized but not read. Here each stops after 1000
  // tries, so the listing ends either way; it must end after three.
  const struct {
    const char* what;
    // What happens after b's size is reported for the n-th time.
    void (*afterSizeOfB)(StandinUrlCache&, int n);
  } cases[] = {
      {"b grows between each size query and its fetch",
       [](StandinUrlCache& c, int n) {
         // The text grows by 16 characters at each report, 16 and then 32, so the entry has always
         // outgrown the size just given out and the fetch finds its block too small.
         c.add({"b:2", NORMAL_CACHE_ENTRY_, std::string(16 * n, 'g'), {}, {}});
       }},
      {"the cache sizes b but cannot read it",
       [](StandinUrlCache& c, int) { c.failNext(CacheOp::FindNext, ERROR_FILE_NOT_FOUND_); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CleanerHarness fresh(registry, text);
    for (const char* url : {"a:1", "b:2", "c:3"}) fresh.standinCache.add(url);
    int reportsOfB = 0;
    fresh.standinCache.afterSizeReported = [&](const std::string& url) {
      // The name is compared first, so reports for other entries do not raise the count.
      if (url == "b:2" && ++reportsOfB < 1000) c.afterSizeOfB(fresh.standinCache, reportsOfB);
    };
    LoadCacheLists(fresh.context);
    // The enumeration cannot step over an entry it fails to read, so giving up on b loses c too,
    // while "a:1", filed earlier, stays.
    EXPECT_EQ(fresh.List2.items(), wide({"a:1"}));
    EXPECT_EQ(fresh.standinCache.callCount(CacheOp::FindNext), 6) << "three tries of b, a size query and a fetch each";
    EXPECT_EQ(fresh.standinCache.openFindCount(), 0);
    EXPECT_EQ(fresh.standinKernel.regionCount(), 0);
  }
}

// A cache that hands out entries a test writes itself: odd records a real
// cache could give after a failure.
class ScriptedCache : public UrlCache {
 public:
  // Runs in parallel with urlPointers: both need one element per entry, at the same index.
  std::vector<std::vector<std::uint8_t>> entries;  // written as given, the URL pointer made below
  std::vector<std::uintptr_t> urlPointers;         // 0, kInside (the text after the structure) or an address
  // A marker rather than an address; answer() replaces it with the real place of the text.
  static constexpr std::uintptr_t kInside = 1;

  // Starts again at the first entry on every call. A size query returns an empty find, just as a
  // failure does, and only a fetch that copied the entry returns a handle. Calling it twice, for
  // size and then for data, therefore meets the same entry.
  UrlCacheFind FindFirstUrlCacheEntryA(const char*, void* buffer, DWORD* size) override {
    position_ = 0;
    return answer(buffer, size) ? UrlCacheFind{0x50} : UrlCacheFind{};
  }
  BOOL FindNextUrlCacheEntryA(UrlCacheFind, void* buffer, DWORD* size) override { return answer(buffer, size); }
  BOOL FindCloseUrlCache(UrlCacheFind) override { return TRUE_; }
  BOOL GetUrlCacheEntryInfoA(const std::string&, void*, DWORD*) override {
    return error_ = ERROR_FILE_NOT_FOUND_, FALSE_;
  }
  BOOL DeleteUrlCacheEntryA(const std::string&) override { return TRUE_; }
  DWORD GetLastError() override { return error_; }

 private:
  // Serves both find calls. The position moves on only after a full copy, so a size query, or a
  // fetch with too small a block, leaves the same entry to be asked for again.
  BOOL answer(void* buffer, DWORD* size) {
    if (position_ >= entries.size()) return error_ = ERROR_NO_MORE_ITEMS_, FALSE_;
    const auto& entry = entries[position_];
    // The null test comes first, so the incoming size counts only when there is a buffer.
    if (buffer == nullptr || *size < entry.size()) {
      *size = static_cast<DWORD>(entry.size());
      return error_ = ERROR_INSUFFICIENT_BUFFER_, FALSE_;
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::memcpy(out, entry.data(), entry.size());
    std::uintptr_t url = urlPointers[position_];
    // The text sits right behind the structure in the caller's block, so its address is known only
    // at the time of the copy.
    if (url == kInside) url = reinterpret_cast<std::uintptr_t>(out) + kCacheEntryInfoSize;
    // Overwrites the pointer field in the copy, leaving the scripted bytes untouched. Each entry
    // must therefore be at least long enough to contain that field.
    std::memcpy(out + kCacheEntryUrlOffset, &url, sizeof url);
    ++position_;
    return TRUE_;
  }
  std::size_t position_ = 0;
  DWORD error_ = 0;
};

TEST_F(CacheListsTest, OnlyAnEntryWithItsOwnReadableTerminatedUrlIsListed) {
  ScriptedCache scripted;
  // Builds a zeroed structure followed by the text, without adding a terminator. A case that wants
  // one passes it with an explicit length: "a:good" is 6 characters, so 7 takes in the zero.
  auto entry = [](const std::string& text) {
    std::vector<std::uint8_t> bytes(kCacheEntryInfoSize + text.size(), 0);
    std::memcpy(bytes.data() + kCacheEntryInfoSize, text.data(), text.size());
    return bytes;
  };
  StandinKernel& k = kernel;
  // Reserved but never committed, so the address belongs to a region that has no readable memory.
  // It comes from the same kernel that the harness below is given.
  void* reserved = k.VirtualAlloc(nullptr, 4096, MEM_RESERVE_, PAGE_READWRITE_);
  // Readable and terminated, but outside the entry's block. It begins with "Cookie", so if it were
  // accepted it would turn up in List3, which must stay empty.
  static const char elsewhere[] = "Cookie:not@this.entry/";
  const struct {
    std::vector<std::uint8_t> bytes;
    std::uintptr_t url;
  } odd[] = {
      {entry(std::string("a:no pointer\0", 13)), 0},
      {entry(std::string("a:unreadable\0", 13)), reinterpret_cast<std::uintptr_t>(reserved)},
      {entry(std::string("a:elsewhere\0", 12)), reinterpret_cast<std::uintptr_t>(elsewhere)},
      {entry("a:not terminated in its entry"), ScriptedCache::kInside},
      {entry(std::string("\0", 1)), ScriptedCache::kInside},
      {entry(std::string("a:good\0", 7)), ScriptedCache::kInside},
  };
  for (const auto& o : odd) {
    scripted.entries.push_back(o.bytes);
    scripted.urlPointers.push_back(o.url);
  }
  CleanerHarness oddHarness(registry, text, false, {.kernel = &kernel, .urlCache = &scripted});
  LoadCacheLists(oddHarness.context);
  // The good entry comes last, so finding it also shows that the five odd ones are skipped one by
  // one and do not end the listing.
  EXPECT_EQ(oddHarness.List2.items(), std::vector<std::wstring>{L"a:good"});
  EXPECT_TRUE(oddHarness.List3.items().empty());
  k.VirtualFree(reserved, 0, MEM_RELEASE_);
}

TEST_F(CacheListsTest, AnEntryTheCacheKeepsKeepsItsItemAndGetsNoLine) {
  seed({"a:refused", "b:in use", "c:gone meanwhile", "d:fine"});
  LoadCacheLists(h.context);
  // Set after the listing, so that the lists still name all four entries while the cache has
  // changed: a will be refused, b is held, c is already gone and e is in no list.
  cache.failNext(CacheOp::Delete, ERROR_ACCESS_DENIED_);  // the first deletion
  cache.holdInUse("b:in use");
  cache.remove("c:gone meanwhile");
  cache.add("e:after the listing");
  IETemp(h.context);
  EXPECT_EQ(h.lines(), (std::vector<std::wstring>{L"-->c:gone meanwhile", L"-->d:fine"}))
      << "a line for each entry that is gone, deleted now or before";
  // An item turns into "Removed" when its entry is no longer in the cache, so c counts like d,
  // while a and b keep their URLs.
  EXPECT_EQ(h.List2.items(), (std::vector<std::wstring>{L"a:refused", L"b:in use", L"Removed", L"Removed"}));
  EXPECT_EQ(cache.urls(), (std::vector<std::string>{"a:refused", "b:in use", "e:after the listing"}));
  EXPECT_TRUE(h.CacheDone);
  cache.clearCalls();
  IETemp(h.context);
  // "a:refused" is still cached and its one failure is used up, so another try could delete it;
  // CacheDone keeps the second call from trying.
  EXPECT_EQ(cache.callCount(CacheOp::Delete), 0) << "once per run of the program";
}

TEST_F(CacheListsTest, FortyThousandEntriesAreListedAndDeletedWhole) {
  // More than 32767, the largest value of a signed 16-bit integer, so indexes and counts need a
  // wider type throughout.
  constexpr int kCount = 40000;
  for (int i = 0; i < kCount; ++i) cache.add("Cookie:u@site" + std::to_string(i) + ".example/", COOKIE_CACHE_ENTRY_);
  LoadCacheLists(h.context);
  ASSERT_EQ(h.List3.listCount(), kCount);
  EXPECT_EQ(h.List3.item(kCount - 1), L"Cookie:u@site39999.example/");
  Cookies(h.context);
  // The index ends one past the last item: items 0 to 39999 leave it at 40000.
  EXPECT_EQ(h.CookieIndex, kCount);
  EXPECT_EQ(h.status.listCount(), kCount);
  EXPECT_EQ(h.status.item(kCount - 1), L"-->Cookie:u@site39999.example/");
  EXPECT_EQ(h.List3.item(kCount - 1), L"Removed");
  EXPECT_TRUE(cache.urls().empty());
  expectNothingHeld();
}

}  // namespace
}  // namespace tv

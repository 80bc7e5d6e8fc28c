// The cache cleaners' main road, run on the stand-in cache and on WinINet's
// cache under Wine: the cache is listed in enumeration order, each cleaner's
// first call deletes its list's entries with one line each and marks the items
// "Removed", and a second call writes nothing.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cleaners/cleaners.h"
#include "cleaners/listed_cache_entries.h"
#include "cleaners/cache_listing.h"
#include "platform/url_cache.h"
#include "tests/cleaners/cleaner_harness.h"

namespace tv::cache_cases {

// The cache a case seeds and reads back.
class TestCache {
 public:
  virtual ~TestCache() = default;
  virtual void add(const std::string& url, DWORD type) = 0;
  // Every URL the cache holds, in the order an enumeration gives them.
  virtual std::vector<std::string> urls() = 0;
};

struct Seed {
  const char* url;
  DWORD type;
};

// Pages and cookies; a URL of four characters and one that starts with
// "cookie" in lower case are no cookies.
inline const Seed kSeeds[] = {
    {"http://www.example.com/index.html", NORMAL_CACHE_ENTRY_},
    {"Cookie:user@example.com/", COOKIE_CACHE_ENTRY_},
    {"a:bc", NORMAL_CACHE_ENTRY_},
    {"cookiejar:recipes.example/page", NORMAL_CACHE_ENTRY_},
    {"Cookie:other@example.org/path/", COOKIE_CACHE_ENTRY_},
    {"https://example.org/a%20b?q=1", NORMAL_CACHE_ENTRY_},
};

inline std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
inline bool isCookie(const std::string& url) { return url.rfind("Cookie", 0) == 0; }

inline std::vector<std::wstring> lines(const std::vector<std::wstring>& urls) {
  std::vector<std::wstring> out;
  for (const std::wstring& url : urls) out.push_back(L"-->" + url);
  return out;
}

inline bool holds(TestCache& cache, const std::wstring& url) {
  const std::vector<std::string> urls = cache.urls();
  return std::find(urls.begin(), urls.end(), std::string(url.begin(), url.end())) != urls.end();
}

// One cleaner's pass over its list: lines, "Removed" items, entries gone,
// and nothing more on a second call.
inline void checkPass(CleanerHarness& h, TestCache& cache, void (*cleaner)(CleanerContext&), tk::ListBox& list,
                      const bool& done) {
  const std::vector<std::wstring> listed = list.items();
  h.status.clear();
  cleaner(h.context);
  EXPECT_EQ(h.lines(), lines(listed));
  EXPECT_EQ(list.items(), std::vector<std::wstring>(listed.size(), L"Removed"));
  EXPECT_TRUE(done);
  for (const std::wstring& url : listed) EXPECT_FALSE(holds(cache, url)) << "still cached";
  h.status.clear();
  cleaner(h.context);
  EXPECT_TRUE(h.lines().empty()) << "the second call writes no URL lines";
}

inline void checkListingAndCleaning(TestCache& cache, CleanerHarness& h) {
  for (const Seed& seed : kSeeds) cache.add(seed.url, seed.type);
  h.status.addItem(L"left from before");
  const std::vector<std::string> before = cache.urls();
  for (const Seed& seed : kSeeds) EXPECT_EQ(std::count(before.begin(), before.end(), seed.url), 1) << seed.url;

  LoadCacheLists(h.context);
  std::vector<std::wstring> pages, cookies;
  for (const std::string& url : before) (isCookie(url) ? cookies : pages).push_back(Wide(url));
  EXPECT_EQ(h.List2.items(), pages);
  EXPECT_EQ(h.List3.items(), cookies);
  EXPECT_TRUE(h.lines().empty()) << "the listing empties the status list";

  {
    SCOPED_TRACE("IETemp");
    checkPass(h, cache, IETemp, h.List2, h.CacheDone);
    for (const std::wstring& url : cookies) EXPECT_TRUE(holds(cache, url)) << "cookies stay for their own cleaner";
  }
  {
    SCOPED_TRACE("Cookies");
    checkPass(h, cache, Cookies, h.List3, h.CookiesDone);
    EXPECT_EQ(h.CookieIndex, static_cast<int>(cookies.size())) << "one past the last index";
  }
}

}  // namespace tv::cache_cases

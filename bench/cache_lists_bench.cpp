// The Internet cache at start-up and in a quick clean, with 10,000 entries
// (one cookie in five): the listing (LoadCacheLists: a size query, a block and
// a fetch per entry) against a bare enumeration loop that reuses one buffer,
// and the cache pass of a clean (IETemp and Cookies, a line per entry) against
// a bare loop of deletions. Both loops make the cache's own calls, straight.
// WinINet's cache of the prefix on Windows, the stand-in elsewhere; the cache
// is seeded afresh for every round and left empty.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "cleaners/cleaners.h"
#include "cleaners/listed_cache_entries.h"
#include "cleaners/cache_listing.h"
#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cleaner_harness.h"

#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <wininet.h>

#include "platform/win32/kernel_win32.h"
#include "platform/win32/text_win32.h"
#include "platform/win32/url_cache_win32.h"
using PlatformKernel = tv::Win32Kernel;
using PlatformCache = tv::Win32UrlCache;
using PlatformText = tv::Win32Text;
#else
#include "platform/standin/text_standin.h"
using PlatformKernel = tv::StandinKernel;
using PlatformCache = tv::StandinUrlCache;
using PlatformText = tv::StandinText;
#endif

namespace {

using tv::bench::median;
using tv::bench::secondsFor;

constexpr int kEntries = 10000;
constexpr int kRounds = 3;

std::vector<std::string> entryUrls() {
  std::vector<std::string> urls;
  for (int i = 0; i < kEntries; ++i) {
    const std::string n = std::to_string(i);
    urls.push_back(i % 5 == 0 ? "Cookie:user@site" + n + ".example/" : "http://www.site" + n + ".example/page.html");
  }
  return urls;
}

#ifdef _WIN32
void seed(PlatformCache&, const std::vector<std::string>& urls) {
  FILETIME never{};
  for (const std::string& url : urls)
    CommitUrlCacheEntryA(url.c_str(), nullptr, never, never,
                         url.rfind("Cookie", 0) == 0 ? COOKIE_CACHE_ENTRY : NORMAL_CACHE_ENTRY, nullptr, 0, nullptr,
                         nullptr);
}
void empty(PlatformCache&, const std::vector<std::string>& urls) {
  for (const std::string& url : urls) DeleteUrlCacheEntryA(url.c_str());
}
#else
void seed(PlatformCache& cache, const std::vector<std::string>& urls) {
  for (const std::string& url : urls)
    cache.add(url, url.rfind("Cookie", 0) == 0 ? tv::COOKIE_CACHE_ENTRY_ : tv::NORMAL_CACHE_ENTRY_);
}
void empty(PlatformCache& cache, const std::vector<std::string>& urls) {
  for (const std::string& url : urls) cache.remove(url);
}
#endif

// The bare enumeration: one buffer, grown when an entry does not fit.
std::vector<std::string> bareEnumeration(tv::UrlCache& cache) {
  std::vector<std::string> urls;
  std::vector<std::uint8_t> buffer(4096);
  tv::DWORD size = static_cast<tv::DWORD>(buffer.size());
  auto urlOf = [&] {
    std::uintptr_t at = 0;
    std::memcpy(&at, buffer.data() + tv::kCacheEntryUrlOffset, sizeof at);
    return std::string(reinterpret_cast<const char*>(at));
  };
  tv::UrlCacheFind find = cache.FindFirstUrlCacheEntryA(nullptr, buffer.data(), &size);
  if (!find) return urls;
  urls.push_back(urlOf());
  for (;;) {
    size = static_cast<tv::DWORD>(buffer.size());
    if (cache.FindNextUrlCacheEntryA(find, buffer.data(), &size)) {
      urls.push_back(urlOf());
    } else if (cache.GetLastError() == static_cast<tv::DWORD>(tv::ERROR_INSUFFICIENT_BUFFER_)) {
      buffer.resize(size);
    } else {
      break;
    }
  }
  cache.FindCloseUrlCache(find);
  return urls;
}

void bareDeletion(tv::UrlCache& cache, const std::vector<std::string>& urls) {
  for (const std::string& url : urls) cache.DeleteUrlCacheEntryA(url);
}

}  // namespace

int main() {
  tv::StandinRegistry registry;
  PlatformText text;
  PlatformKernel kernel;
  PlatformCache cache;
  const std::vector<std::string> urls = entryUrls();
  empty(cache, urls);

  std::vector<double> listing, enumeration, cleaning, deletion;
  std::size_t listed = 0, bare = 0, lines = 0;
  for (int round = 0; round < kRounds; ++round) {
    seed(cache, urls);
    enumeration.push_back(secondsFor([&] { bare = bareEnumeration(cache).size(); }));
    tv::CleanerHarness harness(registry, text, /*sortedStatus=*/true, {.kernel = &kernel, .urlCache = &cache});
    listing.push_back(secondsFor([&] { tv::LoadCacheLists(harness.context); }));
    listed = static_cast<std::size_t>(harness.List2.listCount() + harness.List3.listCount());
    cleaning.push_back(secondsFor([&] {
      tv::IETemp(harness.context);
      tv::Cookies(harness.context);
    }));
    lines = static_cast<std::size_t>(harness.status.listCount());

    seed(cache, urls);
    deletion.push_back(secondsFor([&] { bareDeletion(cache, urls); }));
    empty(cache, urls);
  }
  const double l = median(listing), e = median(enumeration), c = median(cleaning), d = median(deletion);
  std::printf(
      "cache of %d entries: start-up listing %zu entries %.1f ms, bare enumeration %zu entries %.1f ms;"
      " ratio %.2f (goal <= 2)\n",
      kEntries, listed, l * 1e3, bare, e * 1e3, l / e);
  std::printf(
      "cache of %d entries: quick-clean cache pass %zu lines %.1f ms, bare delete loop %.1f ms;"
      " ratio %.2f (goal <= 2), median of %d rounds\n",
      kEntries, lines, c * 1e3, d * 1e3, c / d, kRounds);
  return 0;
}

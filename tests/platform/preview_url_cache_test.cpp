// The preview's Internet cache against the stand-in's: the same calls on two
// copies, one through the preview, one for real, give the same answers; the
// previewed copy stays exactly as it was.
#include "platform/preview/preview_url_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/standin/url_cache_standin.h"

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
      {"the rest deleted", [&](UrlCache& c) { return remove("http://b.example/logo.png")(c) + remove("http://c.example/")(c); }},
      {"an empty cache", list},
  };
  StandinUrlCache previewed, cleaned;
  seed(previewed);
  seed(cleaned);
  PreviewUrlCache preview(previewed);
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    EXPECT_EQ(step(preview), step(cleaned));
  }
  EXPECT_EQ(previewed.urls(), (std::vector<std::string>{"http://a.example/", "Cookie:user@a.example/",
                                                         "http://b.example/logo.png", "http://c.example/"}));
  EXPECT_EQ(previewed.callCount(StandinUrlCache::Op::Delete), 0);
  EXPECT_EQ(previewed.openFindCount(), 0);
}

// The cache a clean reads at start: deleted entries met later in an open
// enumeration are passed over, as the real cache passes over them.
TEST(PreviewUrlCache, AnEntryDeletedDuringAnEnumerationIsPassedOver) {
  StandinUrlCache real;
  seed(real);
  PreviewUrlCache preview(real);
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

}  // namespace
}  // namespace tv

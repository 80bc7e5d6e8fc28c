// The stand-in Internet cache: entries written into the caller's buffer in the
// 64-bit layout, and the size query, enumeration and deletion answers of WinINet.
#include "platform/standin/url_cache_standin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tv {
namespace {

using Op = StandinUrlCache::Op;

// Copies the bytes out with memcpy because the buffer is plain bytes, so reading through a cast
// pointer would break aliasing rules. The offset is not checked: offset plus the size of T must
// stay within the buffer.
template <class T>
T field(const std::vector<std::uint8_t>& buffer, std::size_t offset) {
  T value;
  std::memcpy(&value, buffer.data() + offset, sizeof value);
  return value;
}

// The text a pointer field points at, which must lie inside the buffer.
std::string textAt(const std::vector<std::uint8_t>& buffer, std::size_t pointerOffset) {
  // The field holds a real address, not an offset, so it is only meaningful while this same vector
  // keeps its storage; a copied or regrown buffer would fail the range checks below.
  const auto at = field<std::uintptr_t>(buffer, pointerOffset);
  const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
  if (at == 0) return "(null)";
  EXPECT_GE(at, start + kCacheEntryInfoSize);
  EXPECT_LT(at, start + buffer.size());
  EXPECT_EQ((at - start) % 4, 0u) << "texts start on four-byte boundaries";
  return reinterpret_cast<const char*>(at);
}

// Follows the two-call protocol: a null buffer asks for the size, then a buffer of that size
// receives the entry. The size query opens no find, so the second call starts again at the first
// entry.
TEST(StandinUrlCache, AnEntryIsTheStructureFollowedByItsTextsInTheSameBuffer) {
  StandinUrlCache cache;
  cache.add({"http://a.example/x.html", NORMAL_CACHE_ENTRY_, "x[1].html", "HTTP/1.1 200 OK\r\n", "html"});
  DWORD size = 0;
  EXPECT_FALSE(cache.FindFirstUrlCacheEntryA(nullptr, nullptr, &size));
  EXPECT_EQ(cache.GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER_));
  // Each text takes its length plus a terminating NUL, rounded up to four: the URL is 23 + 1 = 24,
  // the file name 9 + 1 = 10, so 12, the header 17 + 1 = 18, so 20, and the extension 4 + 1 = 5,
  // so 8. With the 112-byte structure that makes 176.
  EXPECT_EQ(size, 112u + 24 + 12 + 20 + 8);
  // Eight spare bytes of a known pattern, not announced in size, show whether the call writes
  // beyond the 176 bytes it was offered.
  std::vector<std::uint8_t> buffer(size + 8, 0xCC);
  ScopedUrlCacheFind find(cache, cache.FindFirstUrlCacheEntryA(nullptr, buffer.data(), &size));
  ASSERT_TRUE(find);
  EXPECT_EQ(field<DWORD>(buffer, 0), 112u);
  EXPECT_EQ(textAt(buffer, kCacheEntryUrlOffset), "http://a.example/x.html");
  EXPECT_EQ(field<std::uintptr_t>(buffer, 8), reinterpret_cast<std::uintptr_t>(buffer.data()) + 112)
      << "the URL comes first, right after the structure";
  EXPECT_EQ(textAt(buffer, 16), "x[1].html");
  EXPECT_EQ(field<DWORD>(buffer, 24), NORMAL_CACHE_ENTRY_);
  EXPECT_EQ(textAt(buffer, 80), "HTTP/1.1 200 OK\r\n");
  // The header's length counts the final CR and LF but not the NUL or the padding.
  EXPECT_EQ(field<DWORD>(buffer, 88), 17u);
  EXPECT_EQ(textAt(buffer, 96), "html");
  EXPECT_EQ(buffer[size], 0xCC) << "nothing past the entry";

  // Added while the find is open, and still met by it: the enumeration goes on into entries that
  // arrive after it began.
  cache.add("Cookie:me@b.example/", COOKIE_CACHE_ENTRY_);
  size = 0;
  EXPECT_FALSE(cache.FindNextUrlCacheEntryA(find.get(), nullptr, &size));
  std::vector<std::uint8_t> second(size);
  ASSERT_TRUE(cache.FindNextUrlCacheEntryA(find.get(), second.data(), &size));
  EXPECT_EQ(textAt(second, kCacheEntryUrlOffset), "Cookie:me@b.example/");
  EXPECT_EQ(field<std::uintptr_t>(second, 16), 0u) << "no local file";
  EXPECT_EQ(field<DWORD>(second, 24), COOKIE_CACHE_ENTRY_);
}

// Walks three entries of equal size, 112 + 8 = 120 bytes, with failing calls in between. After
// each failure the next good call must return the entry that was due, so a caller can retry with a
// larger buffer without skipping one.
TEST(StandinUrlCache, AFailedFindMovesNothingAndWritesNothing) {
  StandinUrlCache cache;
  for (const char* url : {"a:one", "b:two", "c:three"}) cache.add(url);
  DWORD size = 0;
  cache.FindFirstUrlCacheEntryA(nullptr, nullptr, &size);
  std::vector<std::uint8_t> buffer(size);
  ScopedUrlCacheFind find(cache, cache.FindFirstUrlCacheEntryA(nullptr, buffer.data(), &size));
  ASSERT_TRUE(find);

  std::vector<std::uint8_t> small(100, 0xCC);
  size = static_cast<DWORD>(small.size());
  EXPECT_FALSE(cache.FindNextUrlCacheEntryA(find.get(), small.data(), &size));
  EXPECT_EQ(cache.GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER_));
  EXPECT_EQ(small, std::vector<std::uint8_t>(100, 0xCC)) << "smaller than the structure: nothing written";
  // The failed call has put the needed 120 into size, so this buffer has 119 bytes: room for the
  // structure but not for the text. The structure is then filled in with a null URL pointer, and
  // bytes 112 to 118 keep their pattern.
  std::vector<std::uint8_t> structureOnly(size - 1, 0xCC);
  size = static_cast<DWORD>(structureOnly.size());
  EXPECT_FALSE(cache.FindNextUrlCacheEntryA(find.get(), structureOnly.data(), &size));
  EXPECT_EQ(field<DWORD>(structureOnly, 0), 112u);
  EXPECT_EQ(field<std::uintptr_t>(structureOnly, kCacheEntryUrlOffset), 0u) << "no text pointer";
  for (std::size_t i = kCacheEntryInfoSize; i < structureOnly.size(); ++i) EXPECT_EQ(structureOnly[i], 0xCC) << i;
  std::vector<std::uint8_t> fits(size);
  ASSERT_TRUE(cache.FindNextUrlCacheEntryA(find.get(), fits.data(), &size));
  EXPECT_STREQ(reinterpret_cast<const char*>(field<std::uintptr_t>(fits, 8)), "b:two") << "still the second";

  // An injected failure must not advance the find either, even though this buffer would be large
  // enough.
  cache.failNext(Op::FindNext, ERROR_INSUFFICIENT_BUFFER_);
  EXPECT_FALSE(cache.FindNextUrlCacheEntryA(find.get(), fits.data(), &size));
  size = 0;
  cache.FindNextUrlCacheEntryA(find.get(), nullptr, &size);
  std::vector<std::uint8_t> third(size);
  ASSERT_TRUE(cache.FindNextUrlCacheEntryA(find.get(), third.data(), &size));
  EXPECT_STREQ(reinterpret_cast<const char*>(field<std::uintptr_t>(third, 8)), "c:three");

  // An arbitrary value that no entry could need, so any write to size would show.
  size = 7;
  EXPECT_FALSE(cache.FindNextUrlCacheEntryA(find.get(), nullptr, &size));
  EXPECT_EQ(cache.GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS_));
  EXPECT_EQ(size, 7u) << "past the end the size is left alone";
  // Reaching the end does not release the find; it counts as open until it is closed.
  EXPECT_EQ(cache.openFindCount(), 1);
  EXPECT_TRUE(find.close());
  EXPECT_EQ(cache.openFindCount(), 0);
  EXPECT_FALSE(cache.FindCloseUrlCache(UrlCacheFind{0x1234}));
}

// The error code tells this case from a size query, which fails as well but with a size to
// allocate.
TEST(StandinUrlCache, AnEmptyCacheOpensNoEnumeration) {
  StandinUrlCache cache;
  DWORD size = 0;
  EXPECT_FALSE(cache.FindFirstUrlCacheEntryA(nullptr, nullptr, &size));
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(cache.GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS_));
  EXPECT_EQ(cache.openFindCount(), 0);
}

TEST(StandinUrlCache, AnEntryMayVanishBetweenTheSizeQueryAndTheFetch) {
  StandinUrlCache cache;
  for (const char* url : {"a:one", "b:a much longer address", "c:x"}) cache.add(url);
  // Runs once a size has been reported, which puts the removal exactly between the two calls. The
  // test on the URL keeps the hook from removing any other entry.
  cache.afterSizeReported = [&](const std::string& url) {
    if (url == "a:one") cache.remove(url);
  };
  DWORD size = 0;
  cache.FindFirstUrlCacheEntryA(nullptr, nullptr, &size);
  // Sized for "a:one", 120 bytes. The first entry is now the longer one, whose 23 characters and
  // NUL need 24, so 136 in all.
  std::vector<std::uint8_t> buffer(size, 0);
  EXPECT_FALSE(cache.FindFirstUrlCacheEntryA(nullptr, buffer.data(), &size)) << "the next entry does not fit";
  EXPECT_EQ(field<std::uintptr_t>(buffer, kCacheEntryUrlOffset), 0u) << "no URL in the buffer";
  EXPECT_EQ(cache.urls(), (std::vector<std::string>{"b:a much longer address", "c:x"}));
}

// The error code separates an entry already gone from one that is held, and each refusal leaves
// the entry in the cache.
TEST(StandinUrlCache, DeletionAnswersForTheEntryAndLeavesTheOthers) {
  StandinUrlCache cache;
  for (const char* url : {"a:one", "b:two", "c:three"}) cache.add(url);
  cache.holdInUse("c:three");
  EXPECT_TRUE(cache.DeleteUrlCacheEntryA("b:two"));
  EXPECT_FALSE(cache.DeleteUrlCacheEntryA("b:two"));
  EXPECT_EQ(cache.GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND_));
  EXPECT_FALSE(cache.DeleteUrlCacheEntryA("c:three"));
  EXPECT_EQ(cache.GetLastError(), ERROR_SHARING_VIOLATION_);
  EXPECT_FALSE(cache.DeleteUrlCacheEntryA("A:ONE")) << "the address as written";
  // Armed just before the call it is meant for, since an earlier deletion would have used it up.
  cache.failNext(Op::Delete, ERROR_ACCESS_DENIED_);
  EXPECT_FALSE(cache.DeleteUrlCacheEntryA("a:one"));
  EXPECT_EQ(cache.urls(), (std::vector<std::string>{"a:one", "c:three"}));
}

}  // namespace
}  // namespace tv

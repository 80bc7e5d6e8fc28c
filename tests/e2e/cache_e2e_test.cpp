// The Internet cache of this prefix's user, seeded with pages and cookies:
// listed by the real program when it starts, erased by one press of the
// quick-clean button. Whatever happens, the seeded entries are gone afterwards.
#include <windows.h>
// after windows.h, which it needs
#include <wininet.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/clean/all_status_lines.h"
#include "tests/e2e/running_program.h"

namespace e2e {
namespace {

// Seeds the real WinINet cache, then checks what the program's three lists show before and after a
// press. The expected rows are built from what the cache itself returns: pages for List2, cookies
// for List3, and both, marked with "-->", among the fixed lines of List1. Seeding has to come
// before the program starts, because List2 and List3 are first compared without a press.
struct Entry {
  const char* url;
  DWORD type;
};
const Entry kEntries[] = {
    {"http://www.example.com/", NORMAL_CACHE_ENTRY},
    {"Cookie:user@www.example.com/", COOKIE_CACHE_ENTRY},
    {"http://www.example.com/images/logo-2.png", NORMAL_CACHE_ENTRY},
    {"https://Shop.Example.org/cart?id=7", NORMAL_CACHE_ENTRY},
    {"Cookie:user@shop.example.org/", COOKIE_CACHE_ENTRY},
};

// Widens char by char with no code page, which is right only for ASCII such as the seeded URLs.
std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::vector<std::string> cachedUrls() {
  std::vector<std::string> urls;
  std::vector<char> buffer(4096);
  auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
  DWORD size = static_cast<DWORD>(buffer.size());
  HANDLE find = FindFirstUrlCacheEntryA(nullptr, entry, &size);
  // An empty cache also ends here, giving an empty list.
  if (find == nullptr) return urls;
  do {
    urls.emplace_back(entry->lpszSourceUrlName);
    // The call before may have overwritten size, so it must state the whole buffer again.
    size = static_cast<DWORD>(buffer.size());
  } while (FindNextUrlCacheEntryA(find, entry, &size));
  FindCloseUrlCache(find);
  return urls;
}

// Commits the entries, and deletes them again when it goes.
class SeededCache {
 public:
  SeededCache() {
    FILETIME never{};
    // No local file is given, so an entry is only its URL and type. A failed commit does not stop
    // the loop; the count check in the test does.
    for (const Entry& e : kEntries)
      EXPECT_TRUE(CommitUrlCacheEntryA(e.url, nullptr, never, never, e.type, nullptr, 0, nullptr, nullptr)) << e.url;
  }
  ~SeededCache() {
    // The result is ignored because the program has normally erased the entries already; this
    // matters when the test ends early.
    for (const Entry& e : kEntries) DeleteUrlCacheEntryA(e.url);
  }
  SeededCache(const SeededCache&) = delete;
  SeededCache& operator=(const SeededCache&) = delete;
};

TEST(CacheE2E, TheCacheIsListedAtStartAndOnePressErasesItWithALineEach) {
  ASSERT_EQ(cachedUrls(), std::vector<std::string>{}) << "the prefix's cache must start empty";
  SeededCache seeded;
  std::vector<std::wstring> pages, cookies;
  // Keeps the cache's own order, which List2 and List3 must match unsorted. The five entries split
  // into three pages and two cookies.
  for (const std::string& url : cachedUrls()) (url.rfind("Cookie", 0) == 0 ? cookies : pages).push_back(wide(url));
  ASSERT_EQ(pages.size() + cookies.size(), std::size(kEntries));

  std::vector<std::wstring> expected = tv::testing_lines::kAllLinesSorted;
  for (const auto* list : {&pages, &cookies})
    for (const std::wstring& url : *list) expected.push_back(L"-->" + url);
  sortAsTheList(expected);

  RunningProgram program;
  EXPECT_EQ(program.listLines(L"List2"), pages);
  EXPECT_EQ(program.listLines(L"List3"), cookies);
  EXPECT_TRUE(program.listLines(L"List1").empty());

  program.press(L"Command2");
  EXPECT_EQ(program.listLines(L"List1"), expected);
  // Rows are overwritten, not dropped: three in List2 and two in List3 read "Removed".
  EXPECT_EQ(program.listLines(L"List2"), std::vector<std::wstring>(pages.size(), L"Removed"));
  EXPECT_EQ(program.listLines(L"List3"), std::vector<std::wstring>(cookies.size(), L"Removed"));
  EXPECT_EQ(cachedUrls(), std::vector<std::string>{});

  // With the cache now empty, a "-->" line here would mean the "Removed" rows or old URLs were
  // taken for entries.
  program.press(L"Command2");
  EXPECT_EQ(program.listLines(L"List1"), tv::testing_lines::kAllLinesSorted) << "the second run lists no entry";
}

}  // namespace
}  // namespace e2e

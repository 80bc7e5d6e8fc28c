// The Internet cache: pages and cookies committed through WinINet, listed by
// the program when it starts and erased by its cache and cookie options.
#include <windows.h>
// after windows.h, which it needs
#include <wininet.h>

#include <algorithm>
#include <string>

#include "tools/seed_profile/seeder.h"

namespace seed {
namespace {

void commit(Seeder& seeder, const std::wstring& box, const std::wstring& url, DWORD type) {
  FILETIME never{};
  if (seeder.check(CommitUrlCacheEntryW(url.c_str(), nullptr, never, never, type, nullptr, 0, nullptr, nullptr), url))
    seeder.trace(box, L"url", url, L"-->" + url);
}

}  // namespace

void seedCache(Seeder& seeder) {
  const int pages = std::clamp(seeder.files / 100, 6, 1000);
  for (int i = 0; i < pages; ++i)
    commit(seeder, L"chIETemp",
           L"http://www.example.com/seeded/Page-" + std::to_wstring(i) + L".html?from=" + std::to_wstring(i % 7),
           NORMAL_CACHE_ENTRY);
  const int cookies = std::clamp(seeder.files / 1000, 3, 100);
  for (int i = 0; i < cookies; ++i)
    commit(seeder, L"chCook", L"Cookie:user@shop-" + std::to_wstring(i) + L".example.org/", COOKIE_CACHE_ENTRY);
}

}  // namespace seed

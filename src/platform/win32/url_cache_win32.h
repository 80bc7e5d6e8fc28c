// The Internet cache through wininet: each operation is the Windows call,
// wininet loaded only when the first is made.
#pragma once
#include <windows.h>

#include "platform/url_cache.h"

namespace tv {

class Win32UrlCache : public UrlCache {
 public:
  UrlCacheFind FindFirstUrlCacheEntryA(const char* searchPattern, void* entryInfo, DWORD* cbEntryInfo) override;
  BOOL FindNextUrlCacheEntryA(UrlCacheFind find, void* entryInfo, DWORD* cbEntryInfo) override;
  BOOL FindCloseUrlCache(UrlCacheFind find) override;
  BOOL GetUrlCacheEntryInfoA(const std::string& url, void* entryInfo, DWORD* cbEntryInfo) override;
  BOOL DeleteUrlCacheEntryA(const std::string& url) override;
  DWORD GetLastError() override;
};

}  // namespace tv

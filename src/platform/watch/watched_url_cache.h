// The Internet cache, passed through unchanged, watched for entries that a
// clean meant to delete and could not: DeleteUrlCacheEntryA failing with
// anything but ERROR_FILE_NOT_FOUND (an entry already gone is erased).
#pragma once
#include <string>

#include "platform/url_cache.h"
#include "platform/watch/not_erased.h"

namespace tv {

class WatchedUrlCache : public UrlCache {
 public:
  WatchedUrlCache(UrlCache& inner, NotErased& notErased) : inner_(inner), notErased_(notErased) {}

  UrlCacheFind FindFirstUrlCacheEntryA(const char* searchPattern, void* entryInfo, DWORD* cbEntryInfo) override {
    return inner_.FindFirstUrlCacheEntryA(searchPattern, entryInfo, cbEntryInfo);
  }
  BOOL FindNextUrlCacheEntryA(UrlCacheFind find, void* entryInfo, DWORD* cbEntryInfo) override {
    return inner_.FindNextUrlCacheEntryA(find, entryInfo, cbEntryInfo);
  }
  BOOL FindCloseUrlCache(UrlCacheFind find) override { return inner_.FindCloseUrlCache(find); }
  BOOL DeleteUrlCacheEntryA(const std::string& url) override {
    const BOOL deleted = inner_.DeleteUrlCacheEntryA(url);
    if (!deleted && inner_.GetLastError() != static_cast<DWORD>(ERROR_FILE_NOT_FOUND_)) notErased_.add(url);
    return deleted;
  }
  DWORD GetLastError() override { return inner_.GetLastError(); }

 private:
  UrlCache& inner_;
  NotErased& notErased_;
};

}  // namespace tv

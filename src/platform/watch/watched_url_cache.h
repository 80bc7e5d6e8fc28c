// The Internet cache, passed through unchanged, watched for entries that a
// clean meant to delete and could not:
// - DeleteUrlCacheEntryA failing with anything but ERROR_FILE_NOT_FOUND (an
//   entry already gone is erased);
// - an entry the clean asked about (GetUrlCacheEntryInfoA) while an option
//   ran and did not delete: the cache cleaners ask about an entry only to
//   delete it, and leave one whose local file they cannot vouch for. Once the
//   clean is over, collect() asks for each such entry whether the cache still
//   holds it, and names it if so.
#pragma once
#include <cstddef>
#include <map>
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
  BOOL GetUrlCacheEntryInfoA(const std::string& url, void* entryInfo, DWORD* cbEntryInfo) override;
  BOOL DeleteUrlCacheEntryA(const std::string& url) override;
  DWORD GetLastError() override { return inner_.GetLastError(); }

  // Names each entry asked about and not deleted that the cache still holds.
  void collect();

 private:
  UrlCache& inner_;
  NotErased& notErased_;
  std::map<std::string, std::size_t> asked_;  // entries asked about and not deleted yet, with their places
};

}  // namespace tv

#include "platform/watch/watched_url_cache.h"

namespace tv {

BOOL WatchedUrlCache::GetUrlCacheEntryInfoA(const std::string& url, void* entryInfo, DWORD* cbEntryInfo) {
  const BOOL answered = inner_.GetUrlCacheEntryInfoA(url, entryInfo, cbEntryInfo);
  // Asked outside the options' runs, or about an entry that is not there: nothing to erase.
  const bool held = answered || inner_.GetLastError() != static_cast<DWORD>(ERROR_FILE_NOT_FOUND_);
  if (held && notErased_.section() != NotErased::kNoSection && !asked_.count(url))
    asked_.emplace(url, notErased_.expect());
  return answered;
}

BOOL WatchedUrlCache::DeleteUrlCacheEntryA(const std::string& url) {
  const BOOL deleted = inner_.DeleteUrlCacheEntryA(url);
  asked_.erase(url);  // its place stays empty: the deletion tells
  if (!deleted && inner_.GetLastError() != static_cast<DWORD>(ERROR_FILE_NOT_FOUND_)) notErased_.add(url);
  return deleted;
}

void WatchedUrlCache::collect() {
  for (const auto& [url, slot] : asked_) {
    DWORD size = 0;
    // Held unless the cache says it is not there.
    const bool held = inner_.GetUrlCacheEntryInfoA(url, nullptr, &size) ||
                      inner_.GetLastError() != static_cast<DWORD>(ERROR_FILE_NOT_FOUND_);
    if (held) notErased_.settle(slot, {url});
  }
  asked_.clear();
}

}  // namespace tv

// The Internet cache operations the program calls (wininet, ANSI forms).
#pragma once
#include <string>

#include "platform/scoped_handle.h"
#include "platform/win_types.h"

namespace tv {

// Entries are written into the caller's buffer in the real 64-bit
// INTERNET_CACHE_ENTRY_INFOA layout: 112 bytes, the URL pointer at offset 8.
inline constexpr DWORD kCacheEntryInfoSize = 112;
inline constexpr DWORD kCacheEntryUrlOffset = 8;
// lpszLocalFileName: the full path of the entry's file, null for an entry without one.
inline constexpr DWORD kCacheEntryLocalFileOffset = 16;
inline constexpr DWORD NORMAL_CACHE_ENTRY_ = 0x00000001;
inline constexpr DWORD COOKIE_CACHE_ENTRY_ = 0x00100000;

// Every enumeration of the cache takes an entry in two calls: its size asked,
// then the entry fetched into a buffer of that size. A fetch that fails (the
// entry changed in between, or the cache can size it but not read it) is tried
// again from the size query, kUrlCacheFetchTries times in a row at most; then
// the enumeration ends instead of asking for ever.
inline constexpr int kUrlCacheFetchTries = 3;

// The fetches of one entry that failed in a row.
class UrlCacheFetchTries {
 public:
  // Whether the entry may be fetched (again).
  bool left() const { return failures_ < kUrlCacheFetchTries; }
  void record(bool fetched) { failures_ = fetched ? 0 : failures_ + 1; }

 private:
  int failures_ = 0;
};

class UrlCache {
 public:
  virtual ~UrlCache() = default;
  // Returns 0 on failure (the last error says why: ERROR_INSUFFICIENT_BUFFER with
  // *cbEntryInfo set to the size needed, or ERROR_NO_MORE_ITEMS).
  virtual UrlCacheFind FindFirstUrlCacheEntryA(const char* searchPattern, void* entryInfo, DWORD* cbEntryInfo) = 0;
  // The same answers for the enumeration's next entry. A call that fails does
  // not move the enumeration on.
  virtual BOOL FindNextUrlCacheEntryA(UrlCacheFind find, void* entryInfo, DWORD* cbEntryInfo) = 0;
  virtual BOOL FindCloseUrlCache(UrlCacheFind find) = 0;
  // The entry the cache holds for `url`, with the same answers as a find
  // (ERROR_INSUFFICIENT_BUFFER and the size needed); ERROR_FILE_NOT_FOUND for
  // a URL it does not hold. Changes nothing.
  virtual BOOL GetUrlCacheEntryInfoA(const std::string& url, void* entryInfo, DWORD* cbEntryInfo) = 0;
  // Fails with ERROR_FILE_NOT_FOUND for a URL the cache does not hold. The
  // entry's local file goes with it (DeleteFileW on its path), wherever that
  // path leads.
  virtual BOOL DeleteUrlCacheEntryA(const std::string& url) = 0;
  virtual DWORD GetLastError() = 0;
};

struct UrlCacheFindTraits {
  using Api = UrlCache;
  using Handle = UrlCacheFind;
  static BOOL close(UrlCache& cache, UrlCacheFind find) { return cache.FindCloseUrlCache(find); }
  static constexpr BOOL kNothingHeld = 0;
  static constexpr const char* kCloseOperation = "FindCloseUrlCache";
  static bool failed(BOOL result) { return result == 0; }
  static DWORD error(UrlCache& cache, BOOL) { return cache.GetLastError(); }
};
// An enumeration of the cache, closed (FindCloseUrlCache) when it goes.
using ScopedUrlCacheFind = ScopedHandle<UrlCacheFindTraits>;

}  // namespace tv

#include "platform/win32/url_cache_win32.h"

#include <wininet.h>

#include <cstddef>

namespace tv {
namespace {

static_assert(sizeof(INTERNET_CACHE_ENTRY_INFOA) == kCacheEntryInfoSize);
static_assert(offsetof(INTERNET_CACHE_ENTRY_INFOA, lpszSourceUrlName) == kCacheEntryUrlOffset);
static_assert(offsetof(INTERNET_CACHE_ENTRY_INFOA, lpszLocalFileName) == kCacheEntryLocalFileOffset);
static_assert(COOKIE_CACHE_ENTRY == COOKIE_CACHE_ENTRY_);

// The size passes through a ::DWORD of Windows' own type and is copied back
// whatever the call did.
class SizeSlot {
 public:
  explicit SizeSlot(tv::DWORD* size) : size_(size), word_(size ? *size : 0) {}
  ~SizeSlot() {
    if (size_) *size_ = static_cast<tv::DWORD>(word_);
  }
  ::DWORD* get() { return size_ ? &word_ : nullptr; }

 private:
  tv::DWORD* size_;
  ::DWORD word_;
};

HANDLE ToHandle(UrlCacheFind find) { return reinterpret_cast<HANDLE>(find.bits()); }

}  // namespace

UrlCacheFind Win32UrlCache::FindFirstUrlCacheEntryA(const char* searchPattern, void* entryInfo, DWORD* cbEntryInfo) {
  SizeSlot size(cbEntryInfo);
  HANDLE find =
      ::FindFirstUrlCacheEntryA(searchPattern, static_cast<INTERNET_CACHE_ENTRY_INFOA*>(entryInfo), size.get());
  return UrlCacheFind{reinterpret_cast<std::uintptr_t>(find)};
}

BOOL Win32UrlCache::FindNextUrlCacheEntryA(UrlCacheFind find, void* entryInfo, DWORD* cbEntryInfo) {
  SizeSlot size(cbEntryInfo);
  return ::FindNextUrlCacheEntryA(ToHandle(find), static_cast<INTERNET_CACHE_ENTRY_INFOA*>(entryInfo), size.get());
}

BOOL Win32UrlCache::FindCloseUrlCache(UrlCacheFind find) { return ::FindCloseUrlCache(ToHandle(find)); }

BOOL Win32UrlCache::GetUrlCacheEntryInfoA(const std::string& url, void* entryInfo, DWORD* cbEntryInfo) {
  SizeSlot size(cbEntryInfo);
  return ::GetUrlCacheEntryInfoA(url.c_str(), static_cast<INTERNET_CACHE_ENTRY_INFOA*>(entryInfo), size.get());
}

BOOL Win32UrlCache::DeleteUrlCacheEntryA(const std::string& url) { return ::DeleteUrlCacheEntryA(url.c_str()); }

DWORD Win32UrlCache::GetLastError() { return ::GetLastError(); }

}  // namespace tv

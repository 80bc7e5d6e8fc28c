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

// WinINet is loaded at the first call, not with the program: loading it
// makes the cache's folders and writes the shell's folder values, which a
// run that cleans nothing of the cache (a preview of other options above
// all) must not do. Loaded from the system folder only.
struct WinInet {
  decltype(&::FindFirstUrlCacheEntryA) findFirst = nullptr;
  decltype(&::FindNextUrlCacheEntryA) findNext = nullptr;
  decltype(&::FindCloseUrlCache) findClose = nullptr;
  decltype(&::GetUrlCacheEntryInfoA) entryInfo = nullptr;
  decltype(&::DeleteUrlCacheEntryA) deleteEntry = nullptr;

  bool loaded() const { return findFirst && findNext && findClose && entryInfo && deleteEntry; }
};

template <class Function>
void resolve(HMODULE module, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Once for the process; kept loaded to its end, as an import would be.
const WinInet* winInet() {
  static const WinInet loaded = [] {
    WinInet functions;
    const HMODULE module = LoadLibraryExW(L"wininet.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) return functions;
    resolve(module, "FindFirstUrlCacheEntryA", &functions.findFirst);
    resolve(module, "FindNextUrlCacheEntryA", &functions.findNext);
    resolve(module, "FindCloseUrlCache", &functions.findClose);
    resolve(module, "GetUrlCacheEntryInfoA", &functions.entryInfo);
    resolve(module, "DeleteUrlCacheEntryA", &functions.deleteEntry);
    return functions;
  }();
  if (loaded.loaded()) return &loaded;
  SetLastError(ERROR_MOD_NOT_FOUND);  // every call fails as a cache that cannot be read
  return nullptr;
}

}  // namespace

UrlCacheFind Win32UrlCache::FindFirstUrlCacheEntryA(const char* searchPattern, void* entryInfo, DWORD* cbEntryInfo) {
  const WinInet* wininet = winInet();
  if (wininet == nullptr) return UrlCacheFind{};
  SizeSlot size(cbEntryInfo);
  HANDLE find = wininet->findFirst(searchPattern, static_cast<INTERNET_CACHE_ENTRY_INFOA*>(entryInfo), size.get());
  return UrlCacheFind{reinterpret_cast<std::uintptr_t>(find)};
}

BOOL Win32UrlCache::FindNextUrlCacheEntryA(UrlCacheFind find, void* entryInfo, DWORD* cbEntryInfo) {
  const WinInet* wininet = winInet();
  if (wininet == nullptr) return FALSE;
  SizeSlot size(cbEntryInfo);
  return wininet->findNext(ToHandle(find), static_cast<INTERNET_CACHE_ENTRY_INFOA*>(entryInfo), size.get());
}

BOOL Win32UrlCache::FindCloseUrlCache(UrlCacheFind find) {
  const WinInet* wininet = winInet();
  return wininet != nullptr && wininet->findClose(ToHandle(find));
}

BOOL Win32UrlCache::GetUrlCacheEntryInfoA(const std::string& url, void* entryInfo, DWORD* cbEntryInfo) {
  const WinInet* wininet = winInet();
  if (wininet == nullptr) return FALSE;
  SizeSlot size(cbEntryInfo);
  return wininet->entryInfo(url.c_str(), static_cast<INTERNET_CACHE_ENTRY_INFOA*>(entryInfo), size.get());
}

BOOL Win32UrlCache::DeleteUrlCacheEntryA(const std::string& url) {
  const WinInet* wininet = winInet();
  return wininet != nullptr && wininet->deleteEntry(url.c_str());
}

DWORD Win32UrlCache::GetLastError() { return ::GetLastError(); }

}  // namespace tv

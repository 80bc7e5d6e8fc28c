#include "cleaners/listed_cache_entries.h"

#include "cleaners/cache_local_file.h"
#include "cleaners/status_list.h"

namespace tv {
namespace {

// Gone after the call: deleted now, or no longer in the cache at all. An entry
// the cache keeps (in use, refused), and one whose local file lies outside its
// container, stay and are not reported.
bool entryGone(CleanerContext& context, CacheLocalFiles& localFiles, const std::wstring& url) {
  UrlCache& cache = context.platform.urlCache;
  const std::string name = context.platform.text.ToAnsi(url);
  const AskedEntry entry = askCacheEntry(cache, name);
  if (!entry.held) return entry.error == static_cast<DWORD>(ERROR_FILE_NOT_FOUND_);
  if (!localFiles.mayGoWith(name, entry.localFile)) return false;
  return cache.DeleteUrlCacheEntryA(name) || cache.GetLastError() == static_cast<DWORD>(ERROR_FILE_NOT_FOUND_);
}

}  // namespace

void deleteListedEntries(CleanerContext& context, tk::ListBox& list, bool& done, int& index) {
  if (done) return;
  CacheLocalFiles localFiles(context.platform);
  const int last = list.listCount() - 1;
  for (index = 0; index <= last; ++index) {
    const std::wstring url = list.item(index);
    if (!entryGone(context, localFiles, url)) continue;  // still cached: its item keeps the URL
    addStatusLine(context.status, L"-->" + url);
    list.removeItem(index);
    list.insertItem(index, L"Removed");
  }
  done = true;
}

}  // namespace tv

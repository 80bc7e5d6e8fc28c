#include "cleaners/listed_cache_entries.h"

#include "cleaners/status_list.h"

namespace tv {
namespace {

// Gone after the call: deleted now, or no longer in the cache at all. An entry
// the cache keeps (in use, refused) is not reported.
bool entryGone(CleanerContext& context, const std::wstring& url) {
  return DeleteCacheEntry(context, url) || context.platform.urlCache.GetLastError() == ERROR_FILE_NOT_FOUND_;
}

}  // namespace

bool DeleteCacheEntry(CleanerContext& context, const std::wstring& url) {
  return context.platform.urlCache.DeleteUrlCacheEntryA(context.platform.text.ToAnsi(url)) != 0;
}

void deleteListedEntries(CleanerContext& context, tk::ListBox& list, bool& done, int& index) {
  if (done) return;
  const int last = list.listCount() - 1;
  for (index = 0; index <= last; ++index) {
    const std::wstring url = list.item(index);
    if (!entryGone(context, url)) continue;  // still cached: its item keeps the URL
    addStatusLine(context.status, L"-->" + url);
    list.removeItem(index);
    list.insertItem(index, L"Removed");
  }
  done = true;
}

}  // namespace tv

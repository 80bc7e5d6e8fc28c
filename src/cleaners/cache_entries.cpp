#include "cleaners/cache_entries.h"

#include "cleaners/clear_d.h"
#include "cleaners/status_list.h"

namespace tv {
namespace {

// Gone after the call: deleted now, or no longer in the cache at all. An entry
// the cache keeps (in use, refused) is not reported.
bool entryGone(CleanerContext& context, const std::wstring& url) {
  return DeleteCacheEntry(context, url) || context.platform.urlCache.GetLastError() == ERROR_FILE_NOT_FOUND_;
}

void deleteListed(CleanerContext& context, tk::ListBox& list, bool& done, int& index) {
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

}  // namespace

bool DeleteCacheEntry(CleanerContext& context, const std::wstring& url) {
  return context.platform.urlCache.DeleteUrlCacheEntryA(context.platform.text.ToAnsi(url)) != 0;
}

void IETemp(CleanerContext& context) {
  int index = 0;
  deleteListed(context, context.List2, context.CacheDone, index);
  clearShellFolder(context, L"Cache", KnownFolder::InternetCache, SubFolders::Kept);
}

void Cookies(CleanerContext& context) {
  deleteListed(context, context.List3, context.CookiesDone, context.CookieIndex);
  clearShellFolder(context, L"Cookies", KnownFolder::Cookies, SubFolders::Kept);
}

}  // namespace tv

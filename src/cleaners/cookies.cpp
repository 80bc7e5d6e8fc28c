// Clear Cookies: the cookies the cache held when the window loaded (List3),
// once per run of the program, then the Cookies folder emptied on every call,
// its sub-folders kept (the cache's own); then the browser's web storage, the
// other way sites keep data on the computer, in the local and the
// low-integrity local application data folders.
#include "cleaners/clear_d.h"
#include "cleaners/cleaners.h"
#include "cleaners/listed_cache_entries.h"

namespace tv {

void Cookies(CleanerContext& context) {
  deleteListedEntries(context, context.List3, context.CookiesDone, context.CookieIndex);
  clearShellFolder(context, L"Cookies", KnownFolder::Cookies, SubFolders::Kept);
  for (KnownFolder local : {KnownFolder::LocalAppData, KnownFolder::LocalAppDataLow})
    clearFolderBelow(context, local, {L"Microsoft", L"Internet Explorer", L"DOMStore"});
}

}  // namespace tv

// Clear Cookies: the cookies the cache held when the window loaded (List3),
// once per run of the program, then the Cookies folder emptied on every call,
// its sub-folders kept (the cache's own).
#include "cleaners/clear_d.h"
#include "cleaners/cleaners.h"
#include "cleaners/listed_cache_entries.h"

namespace tv {

void Cookies(CleanerContext& context) {
  deleteListedEntries(context, context.List3, context.CookiesDone, context.CookieIndex);
  clearShellFolder(context, L"Cookies", KnownFolder::Cookies, SubFolders::Kept);
}

}  // namespace tv

// Clear Temporary Internet Files: the pages the cache held when the window
// loaded (List2), once per run of the program, then the Temporary Internet
// Files folder emptied on every call, its sub-folders kept (the cache's own).
#include "cleaners/clear_d.h"
#include "cleaners/cleaners.h"
#include "cleaners/listed_cache_entries.h"

namespace tv {

void IETemp(CleanerContext& context) {
  int index = 0;  // this pass keeps its index to itself
  deleteListedEntries(context, context.List2, context.CacheDone, index);
  clearShellFolder(context, L"Cache", KnownFolder::InternetCache, SubFolders::Kept);
}

}  // namespace tv

// The cache entries listed when the window loaded (List2 for pages, List3 for
// cookies), deleted by the two cache cleaners on their first call only.
#pragma once
#include <string>

#include "cleaners/cleaner_context.h"
#include "platform/toolkit/list_box.h"

namespace tv {

// Unless `done`: deletes each listed entry whose local file may go with it
// (cache_local_file.h), reports each one that is gone and marks its item
// "Removed" (an entry the cache keeps, or that is left for its file, keeps its
// address), then sets `done`. `index` is the pass's item index, kept where the caller keeps it.
void deleteListedEntries(CleanerContext& context, tk::ListBox& list, bool& done, int& index);

}  // namespace tv

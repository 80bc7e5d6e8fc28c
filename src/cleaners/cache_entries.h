// The cache cleaners: on their first call, each deletes the entries of its
// list (filled when the window loaded), reports each one that is gone and
// marks its item "Removed"; on every call it then empties its shell folder
// ("Cache" or "Cookies").
#pragma once
#include <string>

#include "cleaners/cleaner_context.h"

namespace tv {

// True when DeleteUrlCacheEntryA deleted the entry.
bool DeleteCacheEntry(CleanerContext& context, const std::wstring& url);

// The cache entries of List2, once per run of the program (CacheDone).
void IETemp(CleanerContext& context);
// The cookie entries of List3, once per run of the program (CookiesDone).
void Cookies(CleanerContext& context);

}  // namespace tv

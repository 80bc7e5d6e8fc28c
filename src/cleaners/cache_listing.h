// The Internet cache as it stands when the window loads: every entry's URL in
// List3 (cookies) or List2 (everything else), in the order the cache gives them.
#pragma once
#include "cleaners/cleaner_context.h"

namespace tv {

// Also empties the status list.
void LoadCacheLists(CleanerContext& context);

}  // namespace tv

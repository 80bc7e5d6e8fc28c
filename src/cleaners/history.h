// The browser's history: cleared by the system's URL history object, then
// the History folder emptied.
#pragma once
#include "cleaners/cleaner_context.h"

namespace tv {

// Every step is tried: an object that cannot be made, or a history it cannot
// clear (Wine does not), leaves the folder to be emptied all the same.
void HisTory(CleanerContext& context);

}  // namespace tv

// The user's temporary folder, as the system names it, emptied.
#pragma once
#include "cleaners/cleaner_context.h"

namespace tv {

// Nothing is emptied when the system cannot say where the folder is, or when
// its path does not fit the 255-byte buffer it is asked into.
void Temp(CleanerContext& context);

}  // namespace tv

// Clear Recent Documents (Recent, recent_documents.cpp): the Recent folder,
// then the system's lists of recent documents.
#pragma once
#include "cleaners/cleaner_context.h"

namespace tv {

// The lists alone, deleted without being read (no line for their entries).
void clearRecentDocumentsLists(CleanerContext& context);

}  // namespace tv

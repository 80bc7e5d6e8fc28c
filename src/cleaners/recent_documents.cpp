#include "cleaners/recent_documents.h"

#include "cleaners/clear_d.h"
#include "cleaners/cleaners.h"
#include "cleaners/lettered_lists.h"

namespace tv {
namespace {

constexpr LetteredList kRecentDocs{L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs\\", L'z',
                                   false};

}  // namespace

void clearRecentDocumentsLists(CleanerContext& context) { cleanLetteredList(context, kRecentDocs); }

void Recent(CleanerContext& context) {
  clearShellFolder(context, L"Recent", KnownFolder::Recent);
  clearRecentDocumentsLists(context);
}

}  // namespace tv

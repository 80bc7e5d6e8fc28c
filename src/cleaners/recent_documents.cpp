#include "cleaners/recent_documents.h"

#include "cleaners/clear_d.h"
#include "cleaners/cleaners.h"
#include "cleaners/enumerated_lists.h"
#include "cleaners/lettered_lists.h"

namespace tv {
namespace {

constexpr LetteredList kRecentDocs{L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs\\", L'z',
                                   false};

}  // namespace

void clearRecentDocumentsLists(CleanerContext& context) {
  cleanLetteredList(context, kRecentDocs);
  // Where later systems keep the same list (numbered, since Windows XP), and
  // the file dialogs' lists of files and folders.
  cleanEnumeratedList(context, enumerated_lists::RecentDocsNumbered);
  cleanEnumeratedList(context, enumerated_lists::OpenSaveDialogs);
  cleanEnumeratedList(context, enumerated_lists::LastVisitedDialogs);
}

void Recent(CleanerContext& context) {
  clearShellFolder(context, L"Recent", KnownFolder::Recent);
  clearRecentDocumentsLists(context);
}

}  // namespace tv

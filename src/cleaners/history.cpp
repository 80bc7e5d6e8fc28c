// Clear History: the browser's history, cleared by the system's URL history
// object, then the History folder emptied. Every step is tried: an object
// that cannot be made, or a history it cannot clear (Wine does not), leaves
// the folder to be emptied all the same.
#include "cleaners/clear_d.h"
#include "cleaners/cleaners.h"

namespace tv {

void HisTory(CleanerContext& context) {
  UrlHistory& history = context.platform.urlHistory;
  // Held until the folder is done too, then released.
  ScopedUrlHistory object(history);
  if (history.CreateUrlHistory(object.put()) == 0 && object) history.ClearHistory(object.get());
  clearShellFolder(context, L"History", KnownFolder::History, SubFolders::Kept);
}

}  // namespace tv

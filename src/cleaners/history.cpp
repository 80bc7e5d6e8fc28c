#include "cleaners/history.h"

#include "cleaners/clear_d.h"

namespace tv {

void HisTory(CleanerContext& context) {
  UrlHistory& history = context.platform.urlHistory;
  // Held until the folder is done too, then released.
  ScopedUrlHistory object(history);
  if (history.CreateUrlHistory(object.put()) == 0 && object) history.ClearHistory(object.get());
  clearShellFolder(context, L"History", KnownFolder::History, SubFolders::Kept);
}

}  // namespace tv

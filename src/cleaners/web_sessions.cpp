// Today's browsers' saved sessions: the tabs and windows a browser would
// restore on its next start.
#include "cleaners/cleaners.h"
#include "cleaners/clear_d.h"
#include "cleaners/web_profiles.h"

namespace tv {

void WebSessions(CleanerContext& context) {
  for (const BrowserProfile& profile : browserProfiles(context)) {
    if (profile.family == BrowserFamily::Chromium) {
      // Later versions keep the same records encrypted in a folder of their own.
      for (const wchar_t* name : {L"Sessions", L"Sessions_Encrypted"})
        clearFolderBelow(context, profile.folder, {name});
      deleteFilesIn(context, profile.folder, {L"Current Session", L"Current Tabs", L"Last Session", L"Last Tabs"});
    } else {
      deleteFilesIn(context, profile.folder, {L"sessionstore.jsonlz4", L"sessionstore.js", L"sessionstore.bak"});
      clearFolderBelow(context, profile.folder, {L"sessionstore-backups"});
    }
  }
}

}  // namespace tv

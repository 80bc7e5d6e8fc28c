// Today's browsers' saved sessions: the tabs and windows a browser would
// restore on its next start.
#include "cleaners/cleaners.h"
#include "cleaners/clear_d.h"
#include "cleaners/web_profiles.h"

namespace tv {

void WebSessions(CleanerContext& context) {
  for (const BrowserProfile& profile : browserProfiles(context)) {
    if (profile.family == BrowserFamily::Chromium) {
      clearFolderBelow(context, profile.folder, {L"Sessions"});
      deleteFilesIn(context, profile.folder, {L"Current Session", L"Current Tabs", L"Last Session", L"Last Tabs"});
    } else {
      deleteFilesIn(context, profile.folder, {L"sessionstore.jsonlz4", L"sessionstore.js", L"sessionstore.bak"});
      clearFolderBelow(context, profile.folder, {L"sessionstore-backups"});
    }
  }
}

}  // namespace tv

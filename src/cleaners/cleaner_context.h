// What a cleaner works with: the platform, the registry value helpers, the status
// list it reports to, the window's unseen folder lists and the module-level
// state it shares.
#pragma once
#include <string>

#include "platform/platform.h"
#include "platform/toolkit/folder_lists.h"
#include "platform/toolkit/list_box.h"
#include "registry/registry_values.h"

namespace tv {

class RunProfiles;

struct CleanerContext {
  Platform& platform;
  Module1 registryValues;   // GetRegString, GetRegPath and DeleteRegValue
  tk::ListBox& status;      // List1
  std::wstring& LastValue;  // the text of the last read, shared by the list cleaners
  tk::DirListBox& Dir1;     // the folder listings the folder cleaner walks with
  tk::FileListBox& File1;
  // The cache entries listed when the window loaded, and the passes over them.
  tk::ListBox& List2;  // cache entries
  tk::ListBox& List3;  // cookie entries
  bool& CacheDone;
  bool& CookiesDone;
  int& CookieIndex;  // the item index of the cookie pass
  // Learnt once, at the first file deleted: the system knows no deletion with
  // POSIX semantics (FileDispositionInfoEx), so the folder cleaner does without.
  bool& posixDeleteRefused;
  // Today's browsers' profiles, found once per run; without a run (null),
  // each option finds them afresh.
  RunProfiles* webProfiles = nullptr;
};

}  // namespace tv

// A browser database's folder on Windows: each file opened by CreateFileW as
// the entry itself (FILE_FLAG_OPEN_REPARSE_POINT), then checked through its
// handle: no folder, no reparse point, one name, and its final path the
// folder's final path and that name (under Wine a link to a file opens its
// target, which the final path tells). Shared for reading and writing as
// SQLite shares it, never for deletion: while it is open the file cannot be
// renamed or replaced. The folder itself is held open the same way, checked
// to be no link and where the walk found it, so that it cannot be swapped
// for a link to another folder while SQLite works in it.
#pragma once
#include <string>

#include "platform/database_folder.h"

namespace tv {

class Win32DatabaseFolder : public DatabaseFolder {
 public:
  // `folder` as the walk spells it, `folderFinal` its final path without "\\?\".
  Win32DatabaseFolder(std::wstring folder, std::wstring folderFinal);
  ~Win32DatabaseFolder() override;
  Win32DatabaseFolder(const Win32DatabaseFolder&) = delete;
  Win32DatabaseFolder& operator=(const Win32DatabaseFolder&) = delete;

  int open(const std::wstring& name, FileAccess access, std::unique_ptr<DatabaseFile>* file) override;
  int remove(const std::wstring& name) override;
  bool exists(const std::wstring& name) override;

  // The final path of an existing folder, without "\\?\"; empty when it cannot be told.
  static std::wstring finalPathOfFolder(const std::wstring& folder);

 private:
  std::wstring folder_;
  std::wstring folderFinal_;
  void* held_ = nullptr;  // the folder's handle; null when it is not where it should be
  bool missing_ = false;  // there is no such folder: every file is absent
};

}  // namespace tv

// A browser database's folder on Windows: each file opened by CreateFileW as
// the entry itself (FILE_FLAG_OPEN_REPARSE_POINT), then checked through its
// handle: no folder, no reparse point, one name, and its final path the
// folder's final path and that name (under Wine a link to a file opens its
// target, which the final path tells). Shared for reading and writing as
// SQLite shares it, never for deletion: while it is open the file cannot be
// renamed or replaced.
#pragma once
#include <string>

#include "platform/database_folder.h"

namespace tv {

class Win32DatabaseFolder : public DatabaseFolder {
 public:
  // `folder` as the walk spells it, `folderFinal` its final path without "\\?\".
  Win32DatabaseFolder(std::wstring folder, std::wstring folderFinal)
      : folder_(std::move(folder)), folderFinal_(std::move(folderFinal)) {}

  int open(const std::wstring& name, FileAccess access, std::unique_ptr<DatabaseFile>* file) override;
  int remove(const std::wstring& name) override;
  bool exists(const std::wstring& name) override;

  // The final path of an existing folder, without "\\?\"; empty when it cannot be told.
  static std::wstring finalPathOfFolder(const std::wstring& folder);

 private:
  std::wstring folder_;
  std::wstring folderFinal_;
};

}  // namespace tv

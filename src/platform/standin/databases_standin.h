// The databases of the stand-in platform: the program's VFS over the host
// files the stand-in's drives map the folder to (database_folder_posix.h; on
// a Windows host the Win32 folder on the host path).
#pragma once
#include <memory>

#include "platform/databases.h"
#include "platform/standin/files_standin.h"
#include "platform/text.h"

namespace tv {

class StandinDatabases : public Databases {
 public:
  StandinDatabases(StandinFiles& files, Text& text) : files_(files), text_(text) {}

  int openToChange(const DatabasePlace& place, sqlite3** db) override;
  int openChangesAside(const DatabasePlace& place, ChangesAside& aside, sqlite3** db) override;
  void leftAlone(const std::wstring&) override {}
  void expectGone(const DatabasePlace&, const std::string&) override {}

 private:
  // The folder's files on the host; a folder on no drive has none.
  std::unique_ptr<DatabaseFolder> folderOf(const DatabasePlace& place);

  StandinFiles& files_;
  Text& text_;
};

}  // namespace tv

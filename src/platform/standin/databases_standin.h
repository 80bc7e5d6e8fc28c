// The databases of the stand-in platform: SQLite's own VFS on the host's
// files, at the host paths the stand-in's drives map Windows paths to.
#pragma once
#include "platform/databases.h"
#include "platform/standin/files_standin.h"
#include "platform/text.h"

namespace tv {

class StandinDatabases : public Databases {
 public:
  StandinDatabases(StandinFiles& files, Text& text) : files_(files), text_(text) {}

  int openToChange(const std::wstring& path, sqlite3** db) override;
  int openCopy(const std::wstring& path, DatabaseCopies& copies, sqlite3** db) override;
  // The host file the database opened and the one the handle holds are one
  // (device and inode).
  bool isCheckedFile(sqlite3* db, FileHandle checked) override;
  void leftAlone(const std::wstring&) override {}
  void expectGone(const std::wstring&, const std::string&) override {}

 private:
  // The host path, or a path no file has (so that opening fails as for a
  // path on no drive).
  std::string hostPathOf(const std::wstring& path);

  StandinFiles& files_;
  Text& text_;
};

}  // namespace tv

// The databases of the real backend: SQLite's Windows VFS, paths in UTF-8.
#pragma once
#include "platform/databases.h"

namespace tv {

class Win32Databases : public Databases {
 public:
  int openToChange(const std::wstring& path, sqlite3** db) override;
  int openCopy(const std::wstring& path, DatabaseCopies& copies, sqlite3** db) override;
  // The handle SQLite holds and the checked one name one file: the same
  // volume and file index (GetFileInformationByHandle).
  bool isCheckedFile(sqlite3* db, FileHandle checked) override;
  void leftAlone(const std::wstring&) override {}
  void expectGone(const std::wstring&, const std::string&) override {}
};

}  // namespace tv

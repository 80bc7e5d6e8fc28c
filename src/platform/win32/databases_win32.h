// The databases of the real backend: the program's VFS over the folder's
// files, each opened and checked with the Win32 calls (database_folder_win32.h).
#pragma once
#include "platform/databases.h"

namespace tv {

class Win32Databases : public Databases {
 public:
  int openToChange(const DatabasePlace& place, sqlite3** db) override;
  int openChangesAside(const DatabasePlace& place, ChangesAside& aside, sqlite3** db) override;
  void leftAlone(const std::wstring&) override {}
  void expectGone(const DatabasePlace&, const std::string&) override {}
};

}  // namespace tv

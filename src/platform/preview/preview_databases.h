// The databases in a preview: every open, to change or to read, reaches a
// copy in memory, so a clean runs its statements exactly as it would and
// nothing on disk changes; later opens of a path see the copy as the clean
// left it. A database another program holds is refused as the clean would
// find it (SQLITE_BUSY).
#pragma once
#include "platform/database_copies.h"
#include "platform/databases.h"

namespace tv {

class PreviewDatabases : public Databases {
 public:
  explicit PreviewDatabases(Databases& real) : real_(real) {}

  int openToChange(const std::wstring& path, sqlite3** db) override { return real_.openCopy(path, copies_, db); }
  int openCopy(const std::wstring& path, DatabaseCopies&, sqlite3** db) override {
    return real_.openCopy(path, copies_, db);
  }
  // A copy has no file of its own: what was read is what the path named when it was checked.
  bool isCheckedFile(sqlite3*, FileHandle) override { return true; }
  void leftAlone(const std::wstring& item) override { real_.leftAlone(item); }
  void expectGone(const std::wstring& path, const std::string& query) override { real_.expectGone(path, query); }

 private:
  Databases& real_;
  DatabaseCopies copies_;
};

}  // namespace tv

// The SQLite databases other programs keep (today's browsers'): opened by a
// path the program has checked, either to be changed or as a copy in memory
// that nothing on disk follows.
#pragma once
#include <string>

#include "platform/files.h"

struct sqlite3;

namespace tv {

class DatabaseCopies;

class Databases {
 public:
  virtual ~Databases() = default;
  // sqlite3_open_v2 on the database at `path` (a full Windows path), to be
  // changed: read and write, never created, no link followed where the
  // system can refuse one. SQLite's result code; `*db` is set either way and
  // closed by the caller.
  virtual int openToChange(const std::wstring& path, sqlite3** db) = 0;
  // A copy in memory of the database at `path`, its write-ahead log and a
  // journal left behind taken along, made in `copies` or reopened from it with
  // the changes made there: nothing on disk is written or locked for it.
  // SQLITE_BUSY when another program holds the database to change it.
  virtual int openCopy(const std::wstring& path, DatabaseCopies& copies, sqlite3** db) = 0;
  // The main file of the open database is the entry `checked` holds open.
  virtual bool isCheckedFile(sqlite3* db, FileHandle checked) = 0;
  // An item the clean meant to erase and left (a database in use, of a layout
  // the program does not know, damaged): nothing in the backends, named by
  // the command line's watch.
  virtual void leftAlone(const std::wstring& item) = 0;
  // What `query` finds in the database at `path` (one text column, each row
  // an item) was erased and should be gone: nothing in the backends, checked
  // by the watch once the clean is over.
  virtual void expectGone(const std::wstring& path, const std::string& query) = 0;
};

}  // namespace tv

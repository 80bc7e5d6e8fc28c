// The SQLite databases other programs keep (today's browsers'): opened in a
// folder the program has checked, through the program's own VFS over that
// folder's checked files (checked_database.h), either to be changed or with
// every change kept aside in memory so that nothing on disk is written.
#pragma once
#include <string>

#include "platform/checked_database.h"

struct sqlite3;

namespace tv {

class Databases {
 public:
  virtual ~Databases() = default;
  // The database `place` names, to be changed: read and write, never
  // created. SQLite's result code (SQLITE_BUSY for a file another program
  // holds, SQLITE_AUTH for one that is not a plain file of its folder,
  // SQLITE_READONLY for one that cannot be changed); `*db` is set either way
  // and closed by the caller.
  virtual int openToChange(const DatabasePlace& place, sqlite3** db) = 0;
  // The same database opened as the clean opens it, its changes kept in
  // `aside` (later opens of the same files through it see them): nothing on
  // disk is written.
  virtual int openChangesAside(const DatabasePlace& place, ChangesAside& aside, sqlite3** db) = 0;
  // An item the clean meant to erase and left (a database in use, of a layout
  // the program does not know, damaged, a profile left alone): nothing in the
  // backends, named by the command line's watch.
  virtual void leftAlone(const std::wstring& item) = 0;
  // What `query` finds in the database at `place` (one text column, each row
  // an item) was erased and should be gone: nothing in the backends, checked
  // by the watch once the clean is over.
  virtual void expectGone(const DatabasePlace& place, const std::string& query) = 0;
};

}  // namespace tv

// A browser database opened through a SQLite VFS of the program's own, over
// the checked files of its folder (database_folder.h): the database, its
// journal and its write-ahead log are the only files SQLite may open, create,
// truncate or delete, each reached only through a handle checked at that
// moment; every other name is refused. The shared-memory index is never
// made: the database is held with an exclusive lock from the first read on,
// so SQLite keeps the log's index in its own memory.
//
// Opened to be changed, writes reach the files. Opened with its changes kept
// aside (the preview), the files are read in place through read-only handles
// and every write, truncation, creation and deletion is kept in memory, in a
// `ChangesAside` that later opens of the same files see; the memory used is
// what the statements change, whatever the file's size. Before that, the
// database is opened as the clean would open it (to be changed, its locks
// asked for and given back at once), so the preview meets what the clean will
// meet: a program holding it, a file it cannot change.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/database_folder.h"

struct sqlite3;

namespace tv {

// Where a database lies: a folder checked level by level, as the walk spells
// it and by its final path, and the file's plain name in it.
struct DatabasePlace {
  std::wstring folder;       // "C:\users\me\AppData\Local\Google\Chrome\User Data\Default"
  std::wstring folderFinal;  // what the system gives as its final path, without "\\?\"
  std::wstring file;         // "History"
  std::wstring path() const { return folder + L"\\" + file; }
};

struct AsideFile;

// What previews changed, file by file, kept for the run.
class ChangesAside {
 public:
  ChangesAside();
  ~ChangesAside();
  ChangesAside(const ChangesAside&) = delete;
  ChangesAside& operator=(const ChangesAside&) = delete;
  // The changes of the file at `path` (the folder's final path and the name).
  std::shared_ptr<AsideFile> of(const std::wstring& path);
  // The bytes held in memory for all files, for the preview's bound.
  std::size_t bytesHeld() const;

 private:
  std::map<std::wstring, std::shared_ptr<AsideFile>> files_;
};

// sqlite3_open_v2 on the database `place` names, through `folder` (the
// backend's files of place.folder). `aside` null: to be changed; otherwise
// its changes kept there. The file is another program's and untrusted:
// nothing stored in it runs on any connection this opens (no trigger, no
// view, no function its schema names), and nothing waits for a lock.
// SQLite's result code (or the folder's, see
// database_folder.h); `*db` is set either way and closed by the caller.
int openCheckedDatabase(std::unique_ptr<DatabaseFolder> folder, const DatabasePlace& place, ChangesAside* aside,
                        sqlite3** db);

// A file control of this VFS (sqlite3_file_control on "main"): sets the int
// it is given to 1 when the database's changes are kept aside.
inline constexpr int kFileControlChangesAside = 0x54560001;
// Sets the std::wstring it is given to the name of the last file the
// folder refused (a link, a hard link...), empty when none was.
inline constexpr int kFileControlRefusedFile = 0x54560002;
// With changes kept aside: marks the database's changes as they are now, and
// takes every change made since back to that mark (a transaction the
// preview runs without a journal, undone). SQLITE_NOTFOUND otherwise.
inline constexpr int kFileControlMarkChanges = 0x54560003;
inline constexpr int kFileControlUndoChanges = 0x54560004;

}  // namespace tv

// Copies in memory of databases on disk, made on first open through a VFS of
// their own: the database file, its write-ahead log and journal are read once
// with the system's VFS (read only, no lock taken) and from then on every
// read, write, lock and deletion happens in memory. Reopening a path gives
// the copy as it was left, changes included.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_vfs;

namespace tv {

class DatabaseCopies {
 public:
  DatabaseCopies();
  ~DatabaseCopies();
  DatabaseCopies(const DatabaseCopies&) = delete;
  DatabaseCopies& operator=(const DatabaseCopies&) = delete;

  // Opens the copy of the database at `path` (as the system's VFS names it,
  // UTF-8). SQLITE_BUSY when another program holds a lock on the file that
  // lets it change the database; SQLITE_CANTOPEN when there is no file.
  int open(const std::string& path, sqlite3** db);

  // One file's copy: its bytes, whether it exists, and for a database its
  // shared memory (the write-ahead log's index).
  struct Copy {
    std::vector<unsigned char> bytes;
    bool exists = false;
    std::vector<std::unique_ptr<std::vector<unsigned char>>> shared;
  };
  // The copy of `name`, read from disk the first time; null when the file is
  // not there and `create` is false, or could not be read.
  std::shared_ptr<Copy> copyOf(const std::string& name, bool create, int* result);
  sqlite3_vfs* system() const { return system_; }

 private:
  std::map<std::string, std::shared_ptr<Copy>> copies_;
  std::unique_ptr<sqlite3_vfs> vfs_;
  std::string vfsName_;
  sqlite3_vfs* system_ = nullptr;
};

}  // namespace tv

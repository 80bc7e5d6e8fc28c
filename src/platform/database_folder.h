// The files of one browser database's folder as SQLite reaches them: each
// opened by its plain name below a folder the caller checked, without
// following a link, a plain file with one name whose final path is that
// folder's and that name, checked at the moment it is opened; from then on
// every read, write and lock goes through that handle. Each backend gives its
// own (Win32 handles, POSIX descriptors).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace tv {

// One open file of the folder.
class DatabaseFile {
 public:
  virtual ~DatabaseFile() = default;
  // Reads up to `amount` bytes at `offset`: the count read (fewer at the
  // file's end), -1 when reading fails.
  virtual std::int64_t read(void* buffer, std::int64_t amount, std::int64_t offset) = 0;
  virtual bool write(const void* buffer, std::int64_t amount, std::int64_t offset) = 0;
  virtual bool truncate(std::int64_t size) = 0;
  virtual bool sync() = 0;
  virtual bool size(std::int64_t* size) = 0;
  // A byte-range lock, taken at once or refused (never waited for), of the
  // kind other programs' SQLite takes on the same bytes.
  virtual bool lock(std::int64_t offset, std::int64_t length, bool exclusive) = 0;
  virtual void unlock(std::int64_t offset, std::int64_t length) = 0;
};

enum class FileAccess {
  Read,       // an existing file, read only
  ReadWrite,  // an existing file, to be changed
  Create,     // read and write, made when absent (never through a link)
};

// What opening answers, as SQLite's result codes.
//   SQLITE_OK        the file, checked
//   SQLITE_CANTOPEN  no such file
//   SQLITE_AUTH      an entry that is not a plain file of the folder with one
//                    name (a link, a folder, a hard link, elsewhere by its
//                    final path): refused, nothing done to it
//   SQLITE_BUSY      another program holds it without sharing
//   SQLITE_READONLY  it cannot be opened to be changed (read-only)
//   SQLITE_IOERR     anything else
class DatabaseFolder {
 public:
  virtual ~DatabaseFolder() = default;
  virtual int open(const std::wstring& name, FileAccess access, std::unique_ptr<DatabaseFile>* file) = 0;
  // Deletes the file through a handle checked as `open` checks; SQLITE_OK when
  // it is gone or was not there, SQLITE_AUTH when the entry is refused.
  virtual int remove(const std::wstring& name) = 0;
  // Whether an entry of that name is there (a link too: opening it is then refused).
  virtual bool exists(const std::wstring& name) = 0;
};

}  // namespace tv

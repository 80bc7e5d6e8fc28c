/*
 * Gives SQLite a VFS whose files are byte vectors in memory. Opening, deleting and access checks
 * all go through copyOf, which looks the name up in one map and turns to the disk for a name it
 * does not hold yet; the file methods then work on the Copy that lookup gave. Open handles and the
 * map share that Copy, so what one connection changes is there for the next. The VFS points back
 * to its DatabaseCopies, so connections must be closed before that object goes.
 */
#include "platform/database_copies.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace tv {
namespace {

// SQLite allocates szOsFile raw bytes for this and runs no constructor, so the shared_ptr sits
// behind a plain pointer; `base` must stay first for the casts from sqlite3_file*.
struct CopyFile {
  sqlite3_file base;
  std::shared_ptr<DatabaseCopies::Copy>* copy;  // owned; null for a nameless temporary file
};

DatabaseCopies::Copy& copyIn(sqlite3_file* file) { return **reinterpret_cast<CopyFile*>(file)->copy; }

int closeCopy(sqlite3_file* file) {
  auto* f = reinterpret_cast<CopyFile*>(file);
  // Drops this handle's reference: a named copy lives on in the map, a nameless one goes here.
  delete f->copy;
  f->copy = nullptr;
  return SQLITE_OK;
}

int readCopy(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  const std::vector<unsigned char>& bytes = copyIn(file).bytes;
  const auto start = static_cast<std::size_t>(offset);
  const std::size_t wanted = static_cast<std::size_t>(amount);
  // With 100 bytes held, 16 wanted at 90 give 10 copied, 6 zeroed and a short read; SQLite relies
  // on that zeroed tail.
  const std::size_t available = start < bytes.size() ? std::min(wanted, bytes.size() - start) : 0;
  if (available > 0) std::memcpy(buffer, bytes.data() + start, available);
  if (available == wanted) return SQLITE_OK;
  std::memset(static_cast<unsigned char*>(buffer) + available, 0, wanted - available);
  return SQLITE_IOERR_SHORT_READ;
}

int writeCopy(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  std::vector<unsigned char>& bytes = copyIn(file).bytes;
  const auto end = static_cast<std::size_t>(offset) + static_cast<std::size_t>(amount);
  // Growing fills any gap with zeros: 4096 bytes written at 8192 in an empty copy make it 12288
  // long, the first 8192 zero.
  if (bytes.size() < end) bytes.resize(end);
  std::memcpy(bytes.data() + offset, buffer, static_cast<std::size_t>(amount));
  return SQLITE_OK;
}

int truncateCopy(sqlite3_file* file, sqlite3_int64 size) {
  std::vector<unsigned char>& bytes = copyIn(file).bytes;
  // Shrinks only; a size past the end leaves the copy as it is.
  if (static_cast<std::size_t>(size) < bytes.size()) bytes.resize(static_cast<std::size_t>(size));
  return SQLITE_OK;
}

int syncCopy(sqlite3_file*, int) { return SQLITE_OK; }

int sizeOfCopy(sqlite3_file* file, sqlite3_int64* size) {
  *size = static_cast<sqlite3_int64>(copyIn(file).bytes.size());
  return SQLITE_OK;
}

// One connection at a time reaches a copy: every lock is granted.
int lockCopy(sqlite3_file*, int) { return SQLITE_OK; }
int checkReservedCopy(sqlite3_file*, int* reserved) {
  *reserved = 0;
  // With no reserved lock reported, SQLite is free to roll back a journal that was copied along
  // with the database.
  return SQLITE_OK;
}
int controlCopy(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int sectorSizeOfCopy(sqlite3_file*) { return 4096; }
int characteristicsOfCopy(sqlite3_file*) { return 0; }

int mapShared(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
  auto& shared = copyIn(file).shared;
  const auto index = static_cast<std::size_t>(region);
  if (shared.size() <= index) {
    if (!extend) {
      *memory = nullptr;
      return SQLITE_OK;
    }
    // Each region has its own allocation, so addresses SQLite already holds stay good when the
    // outer vector grows. New regions start zeroed.
    while (shared.size() <= index)
      shared.push_back(std::make_unique<std::vector<unsigned char>>(static_cast<std::size_t>(size)));
  }
  *memory = shared[index]->data();
  return SQLITE_OK;
}
int lockShared(sqlite3_file*, int, int, int) { return SQLITE_OK; }
void barrierShared(sqlite3_file*) {}
int unmapShared(sqlite3_file* file, int deleteFlag) {
  // Frees the regions, so pointers mapShared gave are dead from here; without the flag they stay
  // for the next mapping.
  if (deleteFlag) copyIn(file).shared.clear();
  return SQLITE_OK;
}

// Version 2 brings in the shared-memory methods a write-ahead log needs; the two null entries
// belong to version 3, memory-mapped reads.
const sqlite3_io_methods kCopyMethods = {
    2,
    closeCopy,
    readCopy,
    writeCopy,
    truncateCopy,
    syncCopy,
    sizeOfCopy,
    lockCopy,
    lockCopy,
    checkReservedCopy,
    controlCopy,
    sectorSizeOfCopy,
    characteristicsOfCopy,
    mapShared,
    lockShared,
    barrierShared,
    unmapShared,
    nullptr,
    nullptr,
};

DatabaseCopies& copiesOf(sqlite3_vfs* vfs) { return *static_cast<DatabaseCopies*>(vfs->pAppData); }

int openCopyFile(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<CopyFile*>(file);
  // SQLite calls xClose only when pMethods is set, so a failed open must leave it null.
  f->base.pMethods = nullptr;
  f->copy = nullptr;
  std::shared_ptr<DatabaseCopies::Copy> copy;
  if (name == nullptr) {
    copy = std::make_shared<DatabaseCopies::Copy>();
    copy->exists = true;
  } else {
    int result = SQLITE_OK;
    copy = copiesOf(vfs).copyOf(name, (flags & SQLITE_OPEN_CREATE) != 0, &result);
    if (!copy) return result;
  }
  f->copy = new std::shared_ptr<DatabaseCopies::Copy>(std::move(copy));
  f->base.pMethods = &kCopyMethods;
  if (outFlags) *outFlags = flags;
  return SQLITE_OK;
}

int deleteCopyFile(sqlite3_vfs* vfs, const char* name, int) {
  int result = SQLITE_OK;
  if (auto copy = copiesOf(vfs).copyOf(name, false, &result)) {
    // The entry stays in the map marked absent, so a later lookup does not bring the file back
    // from disk.
    copy->exists = false;
    copy->bytes.clear();
  }
  return SQLITE_OK;
}

int accessCopyFile(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
  int ignored = SQLITE_OK;
  // Asking is enough to load a file: a log or journal with content on disk is copied here, before
  // SQLite opens it.
  const auto copy = copiesOf(vfs).copyOf(name, false, &ignored);
  (void)flags;
  *result = copy && copy->exists ? 1 : 0;
  return SQLITE_OK;
}

int fullPathOfCopy(sqlite3_vfs*, const char* name, int size, char* out) {
  // Names pass unchanged and serve as map keys, so two spellings of one path are two copies. The
  // terminator needs room: a size of 8 takes 7 characters.
  if (static_cast<int>(std::strlen(name)) >= size) return SQLITE_CANTOPEN;
  std::strcpy(out, name);
  return SQLITE_OK;
}

int randomness(sqlite3_vfs* vfs, int size, char* out) {
  // The system VFS must be passed its own pointer, not ours.
  sqlite3_vfs* system = copiesOf(vfs).system();
  return system->xRandomness(system, size, out);
}
int sleepFor(sqlite3_vfs* vfs, int microseconds) {
  sqlite3_vfs* system = copiesOf(vfs).system();
  return system->xSleep(system, microseconds);
}
int currentTime(sqlite3_vfs* vfs, double* now) {
  sqlite3_vfs* system = copiesOf(vfs).system();
  return system->xCurrentTime(system, now);
}
int lastError(sqlite3_vfs* vfs, int size, char* out) {
  sqlite3_vfs* system = copiesOf(vfs).system();
  return system->xGetLastError(system, size, out);
}

// Reads the whole file at `name` with the system's VFS, read only. For the
// database itself, first asks whether another connection holds a lock that
// lets it write (a browser that runs): its copy would be half a change.
int readFromDisk(sqlite3_vfs* system, const std::string& name, bool database, std::vector<unsigned char>* bytes) {
  // The size of the system's file object is known only at run time; zeroed storage leaves pMethods
  // null if xOpen never sets it.
  std::vector<char> storage(static_cast<std::size_t>(system->szOsFile));
  auto* file = reinterpret_cast<sqlite3_file*>(storage.data());
  int flags = SQLITE_OPEN_READONLY | (database ? SQLITE_OPEN_MAIN_DB : SQLITE_OPEN_WAL);
  int result = system->xOpen(system, name.c_str(), file, flags, &flags);
  if (result != SQLITE_OK) {
    // A failed xOpen may still have set the methods, and then the file has to be closed.
    if (file->pMethods) file->pMethods->xClose(file);
    return result;
  }
  sqlite3_int64 size = 0;
  int reserved = 0;
  if (database) result = file->pMethods->xCheckReservedLock(file, &reserved);
  if (result == SQLITE_OK && reserved) result = SQLITE_BUSY;
  if (result == SQLITE_OK) result = file->pMethods->xFileSize(file, &size);
  if (result == SQLITE_OK && size > 0) {
    bytes->resize(static_cast<std::size_t>(size));
    result = file->pMethods->xRead(file, bytes->data(), static_cast<int>(size), 0);
  }
  file->pMethods->xClose(file);
  return result;
}

// SQLite finds a VFS by name, so each instance takes a number of its own, from 1 up.
int nextVfsNumber = 0;

}  // namespace

DatabaseCopies::DatabaseCopies()
    : vfs_(std::make_unique<sqlite3_vfs>()),
      vfsName_("tolvane-copies-" + std::to_string(++nextVfsNumber)),
      system_(sqlite3_vfs_find(nullptr)) {
  sqlite3_vfs& vfs = *vfs_;
  vfs = {};
  vfs.iVersion = 1;
  vfs.szOsFile = static_cast<int>(sizeof(CopyFile));
  vfs.mxPathname = system_ ? system_->mxPathname : 1024;
  vfs.zName = vfsName_.c_str();
  vfs.pAppData = this;
  vfs.xOpen = openCopyFile;
  vfs.xDelete = deleteCopyFile;
  vfs.xAccess = accessCopyFile;
  vfs.xFullPathname = fullPathOfCopy;
  vfs.xRandomness = randomness;
  vfs.xSleep = sleepFor;
  vfs.xCurrentTime = currentTime;
  vfs.xGetLastError = lastError;
  // Zero keeps the system's VFS as the default. SQLite holds the pointers to the structure, its
  // name and this object until the destructor unregisters them.
  sqlite3_vfs_register(&vfs, 0);
}

DatabaseCopies::~DatabaseCopies() { sqlite3_vfs_unregister(vfs_.get()); }

// A name on record is answered without touching the disk. With `create`, one recorded as absent
// comes back empty, as its bytes were never read or were cleared on deletion.
std::shared_ptr<DatabaseCopies::Copy> DatabaseCopies::copyOf(const std::string& name, bool create, int* result) {
  if (auto found = copies_.find(name); found != copies_.end()) {
    if (!found->second->exists && !create) return nullptr;
    found->second->exists = true;
    return found->second;
  }
  auto copy = std::make_shared<Copy>();
  // The database is the one name that ends in neither of its side files'
  // suffixes. It is read as it is, empty or not; a log or journal counts
  // only when it holds something, as SQLite's own VFS has it.
  const bool database = !name.ends_with("-wal") && !name.ends_with("-journal");
  int exists = database ? 1 : 0;
  if (!database && system_->xAccess(system_, name.c_str(), SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK) exists = 0;
  if (exists) {
    *result = readFromDisk(system_, name, database, &copy->bytes);
    // Nothing is recorded on failure, so a database that was busy is read afresh at the next open.
    if (*result != SQLITE_OK) return nullptr;
  } else if (!create) {
    *result = SQLITE_CANTOPEN;
    copies_[name] = copy;  // known absent from now on
    return nullptr;
  }
  copy->exists = true;
  copies_[name] = copy;
  return copy;
}

int DatabaseCopies::open(const std::string& path, sqlite3** db) {
  // Without the create flag a missing database is an error; SQLite asks for creation itself when
  // it opens a journal or log.
  return sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE, vfsName_.c_str());
}

}  // namespace tv

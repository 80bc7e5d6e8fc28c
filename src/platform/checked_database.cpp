#include "platform/checked_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <cstring>
#include <vector>

#include "platform/utf8_text.h"

namespace tv {

// One file's changes kept in memory, in blocks, over what its disk file held.
struct AsideFile {
  static constexpr std::int64_t kBlock = 4096;
  bool known = false;  // existence and size learnt from the disk
  bool exists = false;
  std::int64_t size = 0;
  // Bytes at and past this offset are never read from the disk (the file was
  // cut there, or deleted, or made in memory).
  std::int64_t diskLimit = 0;
  std::map<std::int64_t, std::vector<unsigned char>> blocks;  // block index -> kBlock bytes
  // The changes as they were at the last mark, to go back to.
  struct Mark {
    std::int64_t size, diskLimit;
    std::map<std::int64_t, std::vector<unsigned char>> blocks;
  };
  std::optional<Mark> mark;
};

ChangesAside::ChangesAside() = default;
ChangesAside::~ChangesAside() = default;

std::shared_ptr<AsideFile> ChangesAside::of(const std::wstring& path) {
  std::shared_ptr<AsideFile>& file = files_[path];
  if (!file) file = std::make_shared<AsideFile>();
  return file;
}

std::size_t ChangesAside::bytesHeld() const {
  std::size_t bytes = 0;
  for (const auto& [path, file] : files_) bytes += file->blocks.size() * static_cast<std::size_t>(AsideFile::kBlock);
  return bytes;
}

namespace {

constexpr const char* kVfsName = "tolvane-checked";
// The bytes SQLite locks on every system (its default pending byte).
constexpr std::int64_t kPendingByte = 0x40000000;
constexpr std::int64_t kReservedByte = kPendingByte + 1;
constexpr std::int64_t kSharedFirst = kPendingByte + 2;
constexpr std::int64_t kSharedSize = 510;

// One database opened: its folder and where its changes go.
struct Connection {
  std::unique_ptr<DatabaseFolder> folder;
  DatabasePlace place;
  ChangesAside* aside = nullptr;
  std::wstring refused;
};

// The names SQLite knows the open databases by ("db<n>:<path>"); their
// journal and log are those names with "-journal" and "-wal".
std::map<std::string, std::weak_ptr<Connection>>& connections() {
  static std::map<std::string, std::weak_ptr<Connection>> open;
  return open;
}

// Where a file's changes are kept: by the folder's final path, so that a
// folder reached by two spellings keeps one set of changes.
std::wstring asideKey(const Connection& c, const std::wstring& name) {
  return (c.place.folderFinal.empty() ? c.place.folder : c.place.folderFinal) + L"\\" + name;
}

constexpr const char* kSuffixes[] = {"-journal", "-wal", ""};

// The connection a name SQLite asks for belongs to, and the plain file name
// it stands for; null for any other name.
std::shared_ptr<Connection> connectionOf(const char* name, std::wstring* file) {
  if (name == nullptr) return nullptr;
  const std::string whole = name;
  for (const char* suffix : kSuffixes) {
    if (!whole.ends_with(suffix)) continue;
    auto found = connections().find(whole.substr(0, whole.size() - std::strlen(suffix)));
    if (found == connections().end()) continue;
    std::shared_ptr<Connection> connection = found->second.lock();
    if (!connection) continue;
    *file = connection->place.file + WideFromUtf8(suffix);
    return connection;
  }
  return nullptr;
}

struct OpenFile {
  std::shared_ptr<Connection> connection;  // null for a nameless temporary file
  std::wstring name;
  bool main = false;
  std::unique_ptr<DatabaseFile> disk;  // the checked handle; null for a file only in memory
  std::shared_ptr<AsideFile> aside;    // set when changes are kept aside, and for temporary files
  int level = SQLITE_LOCK_NONE;
  bool shared = false, reserved = false, pending = false, exclusive = false;
};

struct VfsFile {
  sqlite3_file base;
  OpenFile* open;
};

OpenFile& openOf(sqlite3_file* file) { return *reinterpret_cast<VfsFile*>(file)->open; }

// --- Changes kept aside -----------------------------------------------------

std::int64_t readDisk(OpenFile& f, unsigned char* out, std::int64_t amount, std::int64_t offset) {
  const AsideFile& a = *f.aside;
  if (!f.disk || offset >= a.diskLimit) return 0;
  const std::int64_t wanted = std::min(amount, a.diskLimit - offset);
  return f.disk->read(out, wanted, offset);
}

// The block as it is now: from memory, or read from the disk (zeros past it).
bool loadBlock(OpenFile& f, std::int64_t index, unsigned char* out) {
  AsideFile& a = *f.aside;
  if (auto found = a.blocks.find(index); found != a.blocks.end()) {
    std::memcpy(out, found->second.data(), AsideFile::kBlock);
    return true;
  }
  std::memset(out, 0, AsideFile::kBlock);
  return readDisk(f, out, AsideFile::kBlock, index * AsideFile::kBlock) >= 0;
}

int readAside(OpenFile& f, void* buffer, int amount, sqlite3_int64 offset) {
  AsideFile& a = *f.aside;
  auto* out = static_cast<unsigned char*>(buffer);
  const std::int64_t available = std::clamp<std::int64_t>(a.size - offset, 0, amount);
  std::int64_t done = 0;
  while (done < available) {
    const std::int64_t at = offset + done;
    const std::int64_t index = at / AsideFile::kBlock, within = at % AsideFile::kBlock;
    const std::int64_t count = std::min(available - done, AsideFile::kBlock - within);
    if (auto found = a.blocks.find(index); found != a.blocks.end()) {
      std::memcpy(out + done, found->second.data() + within, static_cast<std::size_t>(count));
    } else {
      std::memset(out + done, 0, static_cast<std::size_t>(count));
      if (readDisk(f, out + done, count, at) < 0) return SQLITE_IOERR_READ;
    }
    done += count;
  }
  if (available == amount) return SQLITE_OK;
  std::memset(out + available, 0, static_cast<std::size_t>(amount - available));
  return SQLITE_IOERR_SHORT_READ;
}

int writeAside(OpenFile& f, const void* buffer, int amount, sqlite3_int64 offset) {
  AsideFile& a = *f.aside;
  const auto* in = static_cast<const unsigned char*>(buffer);
  std::int64_t done = 0;
  while (done < amount) {
    const std::int64_t at = offset + done;
    const std::int64_t index = at / AsideFile::kBlock, within = at % AsideFile::kBlock;
    const std::int64_t count = std::min<std::int64_t>(amount - done, AsideFile::kBlock - within);
    auto found = a.blocks.find(index);
    if (found == a.blocks.end()) {
      std::vector<unsigned char> block(AsideFile::kBlock);
      if (!loadBlock(f, index, block.data())) return SQLITE_IOERR_WRITE;
      found = a.blocks.emplace(index, std::move(block)).first;
    }
    std::memcpy(found->second.data() + within, in + done, static_cast<std::size_t>(count));
    done += count;
  }
  a.size = std::max<std::int64_t>(a.size, offset + amount);
  return SQLITE_OK;
}

int truncateAside(OpenFile& f, sqlite3_int64 size) {
  AsideFile& a = *f.aside;
  if (size >= a.size) {
    a.size = size;  // what was past the end reads as zeros
    return SQLITE_OK;
  }
  const std::int64_t lastIndex = size / AsideFile::kBlock, within = size % AsideFile::kBlock;
  if (within != 0) {
    std::vector<unsigned char> block(AsideFile::kBlock);
    if (!loadBlock(f, lastIndex, block.data())) return SQLITE_IOERR_TRUNCATE;
    std::memset(block.data() + within, 0, static_cast<std::size_t>(AsideFile::kBlock - within));
    a.blocks[lastIndex] = std::move(block);
  }
  a.blocks.erase(a.blocks.lower_bound(within != 0 ? lastIndex + 1 : lastIndex), a.blocks.end());
  a.size = size;
  a.diskLimit = std::min<std::int64_t>(a.diskLimit, size);
  return SQLITE_OK;
}

void forgetAside(AsideFile& a) {
  a.known = true;
  a.exists = false;
  a.blocks.clear();
  a.size = 0;
  a.diskLimit = 0;
}

// What the disk holds of the file, learnt the first time a preview meets it.
int learnAside(Connection& c, const std::wstring& name, AsideFile& a) {
  if (a.known) return SQLITE_OK;
  a.known = true;
  a.exists = c.folder->exists(name);
  if (!a.exists) return SQLITE_OK;
  std::unique_ptr<DatabaseFile> disk;
  const int opened = c.folder->open(name, FileAccess::Read, &disk);
  std::int64_t size = 0;
  if (opened != SQLITE_OK || !disk->size(&size)) {
    a.known = false;  // asked again, and refused again, at the next open
    return opened != SQLITE_OK ? opened : SQLITE_IOERR_FSTAT;
  }
  a.size = a.diskLimit = size;
  return SQLITE_OK;
}

// --- Locks, as SQLite takes them on the same bytes --------------------------

int lockFile(sqlite3_file* file, int level) {
  OpenFile& f = openOf(file);
  if (f.level >= level) return SQLITE_OK;
  if (!f.disk || f.aside || !f.main) {
    f.level = level;
    return SQLITE_OK;
  }
  DatabaseFile& disk = *f.disk;
  if (!f.shared) {
    // The pending byte is held while the shared lock is taken, so that no
    // reader slips in while a writer waits.
    if (!disk.lock(kPendingByte, 1, true)) return SQLITE_BUSY;
    const bool gotShared = disk.lock(kSharedFirst, kSharedSize, false);
    disk.unlock(kPendingByte, 1);
    if (!gotShared) return SQLITE_BUSY;
    f.shared = true;
    f.level = SQLITE_LOCK_SHARED;
  }
  if (level >= SQLITE_LOCK_RESERVED && !f.reserved) {
    if (!disk.lock(kReservedByte, 1, true)) return SQLITE_BUSY;
    f.reserved = true;
    f.level = SQLITE_LOCK_RESERVED;
  }
  if (level >= SQLITE_LOCK_PENDING && !f.pending) {
    if (!disk.lock(kPendingByte, 1, true)) return SQLITE_BUSY;
    f.pending = true;
    f.level = SQLITE_LOCK_PENDING;
  }
  if (level == SQLITE_LOCK_EXCLUSIVE && !f.exclusive) {
    disk.unlock(kSharedFirst, kSharedSize);
    if (!disk.lock(kSharedFirst, kSharedSize, true)) {
      if (!disk.lock(kSharedFirst, kSharedSize, false)) {
        f.shared = false;
        return SQLITE_IOERR_LOCK;
      }
      return SQLITE_BUSY;
    }
    f.exclusive = true;
    f.level = SQLITE_LOCK_EXCLUSIVE;
  }
  return SQLITE_OK;
}

int unlockFile(sqlite3_file* file, int level) {
  OpenFile& f = openOf(file);
  if (f.level <= level) return SQLITE_OK;
  if (!f.disk || f.aside || !f.main) {
    f.level = level;
    return SQLITE_OK;
  }
  DatabaseFile& disk = *f.disk;
  int result = SQLITE_OK;
  if (f.exclusive) {
    disk.unlock(kSharedFirst, kSharedSize);
    f.exclusive = false;
    f.shared = level == SQLITE_LOCK_SHARED && disk.lock(kSharedFirst, kSharedSize, false);
    if (level == SQLITE_LOCK_SHARED && !f.shared) result = SQLITE_IOERR_UNLOCK;
  }
  if (f.pending) disk.unlock(kPendingByte, 1);
  if (f.reserved) disk.unlock(kReservedByte, 1);
  f.pending = f.reserved = false;
  if (level == SQLITE_LOCK_NONE && f.shared) {
    disk.unlock(kSharedFirst, kSharedSize);
    f.shared = false;
  }
  f.level = level;
  return result;
}

int checkReserved(sqlite3_file* file, int* reserved) {
  OpenFile& f = openOf(file);
  *reserved = 0;
  if (f.level >= SQLITE_LOCK_RESERVED || !f.disk || f.aside || !f.main) return SQLITE_OK;
  if (f.disk->lock(kReservedByte, 1, true))
    f.disk->unlock(kReservedByte, 1);
  else
    *reserved = 1;
  return SQLITE_OK;
}

// Whether the clean could now take the database as it will: every lock a
// writer takes, asked for and given back at once.
bool couldTakeExclusively(DatabaseFile& disk) {
  const std::pair<std::int64_t, std::int64_t> ranges[] = {
      {kPendingByte, 1}, {kReservedByte, 1}, {kSharedFirst, kSharedSize}};
  std::size_t taken = 0;
  while (taken < std::size(ranges) && disk.lock(ranges[taken].first, ranges[taken].second, true)) ++taken;
  for (std::size_t i = taken; i > 0; --i) disk.unlock(ranges[i - 1].first, ranges[i - 1].second);
  return taken == std::size(ranges);
}

// --- The file methods -------------------------------------------------------

int closeFile(sqlite3_file* file) {
  auto* v = reinterpret_cast<VfsFile*>(file);
  if (v->open) {
    unlockFile(file, SQLITE_LOCK_NONE);
    delete v->open;
    v->open = nullptr;
  }
  return SQLITE_OK;
}

int readFile(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  OpenFile& f = openOf(file);
  if (f.aside) return readAside(f, buffer, amount, offset);
  const std::int64_t read = f.disk->read(buffer, amount, offset);
  if (read < 0) return SQLITE_IOERR_READ;
  if (read == amount) return SQLITE_OK;
  std::memset(static_cast<unsigned char*>(buffer) + read, 0, static_cast<std::size_t>(amount - read));
  return SQLITE_IOERR_SHORT_READ;
}

int writeFile(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  OpenFile& f = openOf(file);
  if (f.aside) return writeAside(f, buffer, amount, offset);
  return f.disk->write(buffer, amount, offset) ? SQLITE_OK : SQLITE_IOERR_WRITE;
}

int truncateFile(sqlite3_file* file, sqlite3_int64 size) {
  OpenFile& f = openOf(file);
  if (f.aside) return truncateAside(f, size);
  return f.disk->truncate(size) ? SQLITE_OK : SQLITE_IOERR_TRUNCATE;
}

int syncFile(sqlite3_file* file, int) {
  OpenFile& f = openOf(file);
  if (f.aside) return SQLITE_OK;
  return f.disk->sync() ? SQLITE_OK : SQLITE_IOERR_FSYNC;
}

int sizeOfFile(sqlite3_file* file, sqlite3_int64* size) {
  OpenFile& f = openOf(file);
  if (f.aside) {
    *size = f.aside->size;
    return SQLITE_OK;
  }
  std::int64_t bytes = 0;
  if (!f.disk->size(&bytes)) return SQLITE_IOERR_FSTAT;
  *size = bytes;
  return SQLITE_OK;
}

int controlFile(sqlite3_file* file, int op, void* argument) {
  OpenFile& f = openOf(file);
  if (op == kFileControlChangesAside) {
    *static_cast<int*>(argument) = f.connection && f.connection->aside ? 1 : 0;
    return SQLITE_OK;
  }
  if ((op == kFileControlMarkChanges || op == kFileControlUndoChanges) && f.aside && f.main) {
    AsideFile& a = *f.aside;
    if (op == kFileControlMarkChanges) {
      a.mark = AsideFile::Mark{a.size, a.diskLimit, a.blocks};
    } else if (a.mark) {
      a.size = a.mark->size;
      a.diskLimit = a.mark->diskLimit;
      a.blocks = std::move(a.mark->blocks);
      a.mark.reset();
    }
    return SQLITE_OK;
  }
  if (op == kFileControlRefusedFile) {
    *static_cast<std::wstring*>(argument) = f.connection ? f.connection->refused : std::wstring();
    return SQLITE_OK;
  }
  return SQLITE_NOTFOUND;
}

int sectorSizeOf(sqlite3_file*) { return 4096; }
int characteristicsOf(sqlite3_file*) { return 0; }

// Version 1: no shared memory. SQLite then keeps a log's index in its own
// memory, which it does only under an exclusive lock (see openCheckedDatabase).
const sqlite3_io_methods kMethods = {
    1,        closeFile,  readFile,      writeFile,   truncateFile, syncFile,          sizeOfFile,
    lockFile, unlockFile, checkReserved, controlFile, sectorSizeOf, characteristicsOf, nullptr,
    nullptr,  nullptr,    nullptr,       nullptr,     nullptr,
};

// --- The VFS ----------------------------------------------------------------

sqlite3_vfs* system() { return sqlite3_vfs_find(nullptr); }

int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* v = reinterpret_cast<VfsFile*>(file);
  v->base.pMethods = nullptr;
  v->open = nullptr;
  auto open = std::make_unique<OpenFile>();
  if (name == nullptr) {
    // A temporary file of SQLite's own (a sort, a statement's journal): in memory.
    open->aside = std::make_shared<AsideFile>();
    open->aside->known = open->aside->exists = true;
  } else {
    open->connection = connectionOf(name, &open->name);
    if (!open->connection) return SQLITE_CANTOPEN;
    Connection& c = *open->connection;
    open->main = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const bool create = (flags & SQLITE_OPEN_CREATE) != 0;
    int result = SQLITE_OK;
    if (!c.aside) {
      const FileAccess access = create                            ? FileAccess::Create
                                : (flags & SQLITE_OPEN_READWRITE) ? FileAccess::ReadWrite
                                                                  : FileAccess::Read;
      result = c.folder->open(open->name, access, &open->disk);
    } else {
      if (open->main) {
        // Opened first as the clean opens it, to meet what it will meet.
        std::unique_ptr<DatabaseFile> probe;
        result = c.folder->open(open->name, FileAccess::ReadWrite, &probe);
        if (result == SQLITE_OK && !couldTakeExclusively(*probe)) result = SQLITE_BUSY;
      }
      open->aside = c.aside->of(asideKey(c, open->name));
      AsideFile& a = *open->aside;
      if (result == SQLITE_OK) result = learnAside(c, open->name, a);
      if (result == SQLITE_OK && !a.exists) {
        if (!create) return SQLITE_CANTOPEN;
        a.exists = true;  // made in memory: nothing of the disk's is read
        a.size = a.diskLimit = 0;
      }
      if (result == SQLITE_OK && a.diskLimit > 0) result = c.folder->open(open->name, FileAccess::Read, &open->disk);
    }
    if (result == SQLITE_AUTH) c.refused = open->name;
    if (result != SQLITE_OK) return result;
  }
  v->open = open.release();
  v->base.pMethods = &kMethods;
  if (outFlags) *outFlags = flags;
  return SQLITE_OK;
}

int deleteFile(sqlite3_vfs*, const char* name, int) {
  std::wstring file;
  std::shared_ptr<Connection> c = connectionOf(name, &file);
  if (!c) return SQLITE_IOERR_DELETE;
  if (c->aside) {
    forgetAside(*c->aside->of(asideKey(*c, file)));
    return SQLITE_OK;
  }
  const int result = c->folder->remove(file);
  if (result == SQLITE_AUTH) c->refused = file;
  return result == SQLITE_OK ? SQLITE_OK : SQLITE_IOERR_DELETE;
}

int accessFile(sqlite3_vfs*, const char* name, int, int* result) {
  *result = 0;
  std::wstring file;
  std::shared_ptr<Connection> c = connectionOf(name, &file);
  if (!c) return SQLITE_OK;
  if (!c->aside) {
    *result = c->folder->exists(file) ? 1 : 0;
    return SQLITE_OK;
  }
  AsideFile& a = *c->aside->of(asideKey(*c, file));
  learnAside(*c, file, a);
  *result = a.exists ? 1 : 0;
  return SQLITE_OK;
}

int fullPathOf(sqlite3_vfs*, const char* name, int size, char* out) {
  if (static_cast<int>(std::strlen(name)) >= size) return SQLITE_CANTOPEN;
  std::strcpy(out, name);
  return SQLITE_OK;
}

int randomness(sqlite3_vfs*, int size, char* out) { return system()->xRandomness(system(), size, out); }
int sleepFor(sqlite3_vfs*, int microseconds) { return system()->xSleep(system(), microseconds); }
int currentTime(sqlite3_vfs*, double* now) { return system()->xCurrentTime(system(), now); }
int lastError(sqlite3_vfs*, int size, char* out) { return system()->xGetLastError(system(), size, out); }

sqlite3_vfs* checkedVfs() {
  static sqlite3_vfs vfs = [] {
    sqlite3_vfs made{};
    made.iVersion = 1;
    made.szOsFile = static_cast<int>(sizeof(VfsFile));
    made.mxPathname = 32768;
    made.zName = kVfsName;
    made.xOpen = openFile;
    made.xDelete = deleteFile;
    made.xAccess = accessFile;
    made.xFullPathname = fullPathOf;
    made.xRandomness = randomness;
    made.xSleep = sleepFor;
    made.xCurrentTime = currentTime;
    made.xGetLastError = lastError;
    return made;
  }();
  // SQLite keeps the address it is given; registering again is harmless.
  if (sqlite3_vfs_find(kVfsName) != &vfs) sqlite3_vfs_register(&vfs, 0);
  return &vfs;
}

std::uint64_t nextConnection = 0;

}  // namespace

int openCheckedDatabase(std::unique_ptr<DatabaseFolder> folder, const DatabasePlace& place, ChangesAside* aside,
                        sqlite3** db) {
  *db = nullptr;
  sqlite3_vfs* vfs = checkedVfs();
  std::erase_if(connections(), [](const auto& entry) { return entry.second.expired(); });
  auto connection = std::make_shared<Connection>();
  connection->folder = std::move(folder);
  connection->place = place;
  connection->aside = aside;
  const std::string key = "db" + std::to_string(++nextConnection) + ":" + Utf8FromWide(place.path());
  connections()[key] = connection;
  // The one reference that keeps the connection is the main file's: the map
  // only finds it while SQLite has that file open.
  int result = sqlite3_open_v2(key.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE, vfs->zName);
  connection.reset();
  if (result != SQLITE_OK) return result;
  sqlite3_db_config(*db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(*db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_db_config(*db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(*db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(*db, SQLITE_DBCONFIG_ENABLE_QPSG, 0, nullptr);
  sqlite3_busy_timeout(*db, 0);
  return sqlite3_exec(*db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
}

}  // namespace tv

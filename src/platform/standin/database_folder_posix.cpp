/*
 * Reaches database files by bare name inside one folder descriptor and does the reads, writes and
 * byte-range locks on them. The constructor keeps the folder only when the kernel reports it at
 * the expected path. Opening and removing both go through openChecked, which hands over a
 * descriptor only after the file behind it has passed every check, and answers in SQLite result
 * codes. Built only for Linux, since it needs /proc/self/fd and F_OFD_SETLK.
 */
#include "platform/standin/database_folder_posix.h"

#ifdef __linux__
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tv {
namespace fs = std::filesystem;
namespace {

// Owns the descriptor it is given. Closing it also drops the locks taken through it, since they
// belong to the open file description.
class PosixDatabaseFile : public DatabaseFile {
 public:
  explicit PosixDatabaseFile(int descriptor) : descriptor_(descriptor) {}
  ~PosixDatabaseFile() override { ::close(descriptor_); }

  // Returns the bytes read, fewer than asked only at the end of the file, or -1 on an error. In a
  // file of 10000 bytes, 4096 asked at 8192 gives 1808: the next pread returns 0 and ends the
  // loop.
  std::int64_t read(void* buffer, std::int64_t amount, std::int64_t offset) override {
    std::int64_t done = 0;
    while (done < amount) {
      const ssize_t got = ::pread(descriptor_, static_cast<char*>(buffer) + done,
                                  static_cast<std::size_t>(amount - done), offset + done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return -1;
      if (got == 0) break;
      done += got;
    }
    return done;
  }

  bool write(const void* buffer, std::int64_t amount, std::int64_t offset) override {
    std::int64_t done = 0;
    while (done < amount) {
      const ssize_t put = ::pwrite(descriptor_, static_cast<const char*>(buffer) + done,
                                   static_cast<std::size_t>(amount - done), offset + done);
      if (put < 0 && errno == EINTR) continue;
      // A pwrite that stores nothing counts as a failure; retrying it could loop forever.
      if (put <= 0) return false;
      done += put;
    }
    return true;
  }

  bool truncate(std::int64_t size) override { return ::ftruncate(descriptor_, size) == 0; }
  bool sync() override { return ::fsync(descriptor_) == 0; }

  bool size(std::int64_t* size) override {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) return false;
    *size = status.st_size;
    return true;
  }

  bool lock(std::int64_t offset, std::int64_t length, bool exclusive) override {
    return setLock(offset, length, exclusive ? F_WRLCK : F_RDLCK);
  }
  void unlock(std::int64_t offset, std::int64_t length) override { setLock(offset, length, F_UNLCK); }

 private:
  // F_OFD_SETLK does not wait: a conflicting lock held elsewhere gives false at once. The braces
  // zero the whole struct, l_pid included, which the kernel demands for this kind of lock.
  bool setLock(std::int64_t offset, std::int64_t length, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = offset;
    range.l_len = length;
    return ::fcntl(descriptor_, F_OFD_SETLK, &range) == 0;
  }

  int descriptor_;
};

// Asks the kernel for the path a descriptor stands at now. readlink adds no terminator and cuts
// silently, so a completely filled buffer is taken as cut and answered with an empty path.
fs::path whereOpen(int descriptor) {
  char buffer[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
  const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
  return fs::path(std::string(buffer, static_cast<std::size_t>(length)));
}

bool isPlainName(const std::wstring& name) {
  return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/") == std::wstring::npos;
}

}  // namespace

// folder_ ends as -1 both when the open fails and when the folder is elsewhere; elsewhere_ tells
// the two apart, so that openChecked answers SQLITE_CANTOPEN for the first and SQLITE_AUTH for the
// second.
PosixDatabaseFolder::PosixDatabaseFolder(const fs::path& folder, fs::path canonical)
    : canonical_(std::move(canonical)) {
  folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Held only where the walk found it: otherwise every name is refused.
  if (folder_ >= 0 && whereOpen(folder_) != canonical_) {
    ::close(folder_);
    folder_ = -1;
    elsewhere_ = true;
  }
}

PosixDatabaseFolder::~PosixDatabaseFolder() {
  if (folder_ >= 0) ::close(folder_);
}

int PosixDatabaseFolder::openChecked(const std::wstring& name, int flags, bool create, int* descriptor) {
  *descriptor = -1;
  if (!isPlainName(name)) return SQLITE_AUTH;
  if (folder_ < 0) return elsewhere_ ? SQLITE_AUTH : SQLITE_CANTOPEN;
  const std::string entry = fs::path(name).string();
  const bool write = (flags & O_ACCMODE) != O_RDONLY;
  // O_NONBLOCK: a FIFO opened to be read would wait for a writer forever.
  flags |= O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  bool made = false;
  // Tried without O_CREAT first, so that `made` is true only for a file created here, the only
  // kind a failed check may unlink again.
  int file = ::openat(folder_, entry.c_str(), flags);
  if (file < 0 && create && errno == ENOENT) {
    // Made only where nothing is, a dangling link included: never through one.
    file = ::openat(folder_, entry.c_str(), flags | O_CREAT | O_EXCL, 0644);
    if (file < 0 && errno == EEXIST) return SQLITE_AUTH;
    made = file >= 0;
  }
  if (file < 0) {
    // An absent file gives SQLITE_CANTOPEN, which remove() takes as already gone. Something of the
    // wrong kind gives SQLITE_AUTH: a link stopped by O_NOFOLLOW (ELOOP), a folder opened for
    // writing (EISDIR), a socket (ENXIO).
    switch (errno) {
      case ENOENT:
      case ENOTDIR: return SQLITE_CANTOPEN;
      case ELOOP:
      case EISDIR:
      case ENXIO: return SQLITE_AUTH;
      case EACCES:
      case EPERM:
      case EROFS: return write ? SQLITE_READONLY : SQLITE_IOERR;
      default: return SQLITE_IOERR;
    }
  }
  struct stat status {};
  // A folder opens without error for reading, so the type is checked here. A link count above 1
  // means the same content can be reached, and changed, under another name.
  const bool plain = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
                     whereOpen(file) == canonical_ / fs::path(name);
  if (!plain) {
    if (made) ::unlinkat(folder_, entry.c_str(), 0);
    ::close(file);
    return SQLITE_AUTH;
  }
  // Reads and writes wait as they do for any file.
  ::fcntl(file, F_SETFL, ::fcntl(file, F_GETFL) & ~O_NONBLOCK);
  *descriptor = file;
  return SQLITE_OK;
}

int PosixDatabaseFolder::open(const std::wstring& name, FileAccess access, std::unique_ptr<DatabaseFile>* file) {
  int descriptor;
  const int result =
      openChecked(name, access == FileAccess::Read ? O_RDONLY : O_RDWR, access == FileAccess::Create, &descriptor);
  if (result == SQLITE_OK) *file = std::make_unique<PosixDatabaseFile>(descriptor);
  return result;
}

// A file already missing counts as removed. The descriptor stays open until after the unlink, so
// the inode number compared below cannot pass to a new file meanwhile.
int PosixDatabaseFolder::remove(const std::wstring& name) {
  int descriptor;
  const int result = openChecked(name, O_RDONLY, false, &descriptor);
  if (result == SQLITE_CANTOPEN) return SQLITE_OK;
  if (result != SQLITE_OK) return result;
  // The name removed is the one just checked, in the folder held, and only
  // while it still names that file.
  struct stat held {
  }, named{};
  const std::string entry = fs::path(name).string();
  const bool same = ::fstat(descriptor, &held) == 0 &&
                    ::fstatat(folder_, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                    held.st_dev == named.st_dev && held.st_ino == named.st_ino;
  const bool removed = same && ::unlinkat(folder_, entry.c_str(), 0) == 0;
  ::close(descriptor);
  return removed ? SQLITE_OK : SQLITE_IOERR_DELETE;
}

// Looks at the entry itself without following it: a dangling link or a folder of that name also
// counts as existing.
bool PosixDatabaseFolder::exists(const std::wstring& name) {
  struct stat status {};
  return isPlainName(name) && folder_ >= 0 &&
         ::fstatat(folder_, fs::path(name).string().c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace tv
#endif

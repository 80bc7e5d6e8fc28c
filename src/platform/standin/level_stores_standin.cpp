#include "platform/standin/level_stores_standin.h"

#ifdef __linux__
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "platform/store_folder.h"

namespace tv {
namespace {

#ifdef __linux__

// "\\?\C:\x\" -> "C:\x", as the folder's checks compare final paths.
std::wstring plainPath(std::wstring path) {
  // Only the prefix and trailing backslashes go, so a drive root ends up as the bare "C:". The
  // `final` given to envFor must have this form, or the comparison there fails.
  if (path.starts_with(L"\\\\?\\")) path.erase(0, 4);
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

// Owns one file descriptor and closes it once: a move leaves -1 behind, which the destructor
// passes over.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// A regular file with a single name.
bool isPlainFile(int fd) {
  struct stat information {};
  // With a second hard link, a change made here would also show under the other name, which may
  // lie outside the folder.
  return ::fstat(fd, &information) == 0 && S_ISREG(information.st_mode) && information.st_nlink == 1;
}

class PosixStoreFile : public StoreFile {
 public:
  explicit PosixStoreFile(Descriptor fd) : fd_(std::move(fd)) {}
  bool readAt(std::uint64_t offset, std::size_t size, char* into, std::size_t* read) override {
    *read = 0;
    while (*read < size) {
      // The file position is not moved. A short read is followed by another for the rest, and
      // reaching the end of the file is a success with `*read` below size.
      const ssize_t got = ::pread(fd_.get(), into + *read, size - *read, static_cast<off_t>(offset + *read));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) break;
      *read += static_cast<std::size_t>(got);
    }
    return true;
  }
  bool append(const char* data, std::size_t size) override {
    while (size > 0) {
      // A write may take only part of the data, so the rest is offered again. Bytes already
      // written stay in the file if a later step fails.
      const ssize_t written = ::write(fd_.get(), data, size);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }
  bool sync() override { return ::fdatasync(fd_.get()) == 0; }
  bool size(std::uint64_t* bytes) override {
    struct stat information {};
    if (::fstat(fd_.get(), &information) != 0) return false;
    *bytes = static_cast<std::uint64_t>(information.st_size);
    return true;
  }
  int fd() const { return fd_.get(); }

 private:
  Descriptor fd_;
};

class PosixStoreFolder : public StoreFolder {
 public:
  explicit PosixStoreFolder(Descriptor folder) : folder_(std::move(folder)) {}

  std::unique_ptr<StoreFile> openToRead(const std::string& name) override {
    Descriptor fd = openPlain(name, O_RDONLY);
    return fd ? std::make_unique<PosixStoreFile>(std::move(fd)) : nullptr;
  }
  std::unique_ptr<StoreFile> create(const std::string& name) override {
    // Never truncated on opening: only once it is known to be a plain file of its own.
    Descriptor fd = openPlain(name, O_WRONLY | O_APPEND | O_CREAT);
    if (!fd || ::ftruncate(fd.get(), 0) != 0) return nullptr;
    return std::make_unique<PosixStoreFile>(std::move(fd));
  }
  bool exists(const std::string& name) override {
    struct stat information {};
    // The entry itself is examined, so a symbolic link counts as existing even when its target
    // does not.
    return ::fstatat(folder_.get(), name.c_str(), &information, AT_SYMLINK_NOFOLLOW) == 0;
  }
  bool list(std::vector<std::string>* names) override {
    names->clear();
    // closedir also closes the descriptor it reads through, so the folder is opened anew and
    // folder_ stays usable.
    const int fd = ::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
      ::close(fd);
      return false;
    }
    while (const dirent* entry = ::readdir(folder)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names->push_back(name);
    }
    ::closedir(folder);
    return true;
  }
  bool remove(const std::string& name) override {
    Descriptor fd = openPlain(name, O_RDONLY);
    return fd && ::unlinkat(folder_.get(), name.c_str(), 0) == 0;
  }
  bool rename(const std::string& from, const std::string& to) override {
    Descriptor source = openPlain(from, O_RDONLY);
    if (!source) return false;
    // The target may be absent or a plain file, which renameat then replaces in one step; a link
    // or folder of that name stops the rename.
    if (exists(to) && !openPlain(to, O_RDONLY)) return false;
    return ::renameat(folder_.get(), from.c_str(), folder_.get(), to.c_str()) == 0;
  }
  StoreLock lock(const std::string& name, bool mayCreate, bool exclusive, std::unique_ptr<StoreFile>* held) override {
    if (!mayCreate && !exists(name)) return StoreLock::Absent;
    // A write lock needs a descriptor open for writing, and a read lock one open for reading.
    Descriptor fd = openPlain(name, (exclusive ? O_RDWR : O_RDONLY) | (mayCreate ? O_CREAT : 0));
    if (!fd) return StoreLock::Failed;
    struct flock range {};
    range.l_type = exclusive ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    // Start and length are 0, which covers the whole file however long it grows, and the call does
    // not wait. The lock belongs to this opening: it conflicts even with another opening in the
    // same process, is not dropped when other descriptors of the file close, and lasts until the
    // file in `held` is closed.
    if (::fcntl(fd.get(), F_OFD_SETLK, &range) != 0)
      return errno == EAGAIN || errno == EACCES ? StoreLock::HeldElsewhere : StoreLock::Failed;
    *held = std::make_unique<PosixStoreFile>(std::move(fd));
    return StoreLock::Taken;
  }

 private:
  Descriptor openPlain(const std::string& name, int flags) {
    // The check is made on the open descriptor, so the file examined is the file used. O_NOFOLLOW
    // refuses a link as the last part of the name, and 0644 matters only with O_CREAT.
    Descriptor fd(::openat(folder_.get(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644));
    if (!fd || !isPlainFile(fd.get())) return Descriptor();
    return fd;
  }

  Descriptor folder_;
};

#endif

}  // namespace

std::unique_ptr<StoreEnv> StandinLevelStores::envToChange(const std::wstring& path, const std::wstring& final) {
  return envFor(path, final, false);
}

std::unique_ptr<StoreEnv> StandinLevelStores::envToRead(const std::wstring& path, const std::wstring& final) {
  return envFor(path, final, true);
}

std::unique_ptr<StoreEnv> StandinLevelStores::envFor(const std::wstring& path, const std::wstring& final,
                                                     bool readOnly) {
#ifdef __linux__
  const std::string ansi = text_.ToAnsi(path);
  // The ANSI form may not hold every character. A path that does not come back the same could name
  // another folder, so it is refused.
  if (text_.FromAnsi(ansi) != path) return nullptr;
  // The folder the path names now, itself: the one checked, where it was found.
  ScopedFileHandle entry(files_, files_.CreateFileA(ansi, FILE_READ_ATTRIBUTES_, kShareReadWriteDelete,
                                                    FILE_FLAG_OPEN_REPARSE_POINT_ | FILE_FLAG_BACKUP_SEMANTICS_));
  std::wstring where;
  FileInformation information;
  if (!entry || !files_.GetFinalPathNameByHandleW(entry.get(), &where) || plainPath(where) != final ||
      !files_.GetFileInformationByHandle(entry.get(), &information) ||
      (information.attributes & FILE_ATTRIBUTE_REPARSE_POINT_) || !(information.attributes & FILE_ATTRIBUTE_DIRECTORY_))
    return nullptr;
  const std::optional<std::filesystem::path> host = files_.hostOf(entry.get());
  if (!host) return nullptr;
  Descriptor folder(::open(host->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat opened {
  }, checked{};
  // lstat does not follow links, so equal device and inode numbers show that the host path still
  // names the folder that was opened.
  if (!folder || ::fstat(folder.get(), &opened) != 0 || ::lstat(host->c_str(), &checked) != 0 ||
      opened.st_dev != checked.st_dev || opened.st_ino != checked.st_ino)
    return nullptr;
  return folderEnv(std::make_unique<PosixStoreFolder>(std::move(folder)), readOnly);
#else
  (void)path, (void) final, (void)readOnly;
  return nullptr;
#endif
}

}  // namespace tv

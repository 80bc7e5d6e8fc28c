/*
 * Gives LevelDB an Env whose files live in one StoreFolder. storeFileName() first cuts a file's
 * path down to a plain name, or to an empty one that is refused before the folder sees it; the
 * folder then opens, makes, renames or removes the file. What it opens is wrapped in a sequential,
 * random-access or writable class that owns the StoreFile and turns its bool answers into a
 * Status. Threads, scheduling and time come from LevelDB's default Env.
 */
#include <mutex>

#include "platform/store_folder.h"

namespace tv {
namespace {

using leveldb::Slice;
using leveldb::Status;

Status failed(const std::string& what, const std::string& name) { return Status::IOError(what, name); }

class SilentLogger : public leveldb::Logger {
 public:
  void Logv(const char*, va_list) override {}
};

// Reads front to back by keeping its own offset, since a StoreFile has no current position.
class SequentialStoreFile : public leveldb::SequentialFile {
 public:
  SequentialStoreFile(std::unique_ptr<StoreFile> file, std::string name) : file_(std::move(file)), name_(name) {}
  Status Read(size_t n, Slice* result, char* scratch) override {
    std::size_t read = 0;
    if (!file_->readAt(offset_, n, scratch, &read)) return failed("cannot be read", name_);
    // Moves by what was really read. At the end of the file that is 0, and LevelDB gets an empty
    // slice with an OK status, its sign for the end.
    offset_ += read;
    *result = Slice(scratch, read);
    return Status::OK();
  }
  Status Skip(uint64_t n) override {
    // The file is not touched, so skipping beyond its end is noticed only by the next Read, if at
    // all.
    offset_ += n;
    return Status::OK();
  }

 private:
  std::unique_ptr<StoreFile> file_;
  std::string name_;
  std::uint64_t offset_ = 0;
};

// LevelDB may read one such file from several threads at once, while StoreFile makes no promise
// about that; the mutex lets one read through at a time. It is mutable because Read is const.
class RandomAccessStoreFile : public leveldb::RandomAccessFile {
 public:
  RandomAccessStoreFile(std::unique_ptr<StoreFile> file, std::string name) : file_(std::move(file)), name_(name) {}
  Status Read(uint64_t offset, size_t n, Slice* result, char* scratch) const override {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t read = 0;
    if (!file_->readAt(offset, n, scratch, &read)) return failed("cannot be read", name_);
    *result = Slice(scratch, read);
    return Status::OK();
  }

 private:
  std::unique_ptr<StoreFile> file_;
  std::string name_;
  mutable std::mutex mutex_;
};

// Holds the file until Close(); after that the null pointer makes Append and Sync fail instead of
// reaching a closed file.
class WritableStoreFile : public leveldb::WritableFile {
 public:
  WritableStoreFile(std::unique_ptr<StoreFile> file, std::string name) : file_(std::move(file)), name_(name) {}
  Status Append(const Slice& data) override {
    if (!file_) return failed("closed", name_);
    return file_->append(data.data(), data.size()) ? Status::OK() : failed("cannot be written", name_);
  }
  Status Close() override {
    // Dropping the StoreFile is what closes it. A second Close() does nothing and is still OK.
    file_.reset();
    return Status::OK();
  }
  // Append hands its data straight to the StoreFile, so this class has no buffer to empty.
  Status Flush() override { return Status::OK(); }
  Status Sync() override {
    if (!file_) return failed("closed", name_);
    return file_->sync() ? Status::OK() : failed("cannot be written", name_);
  }

 private:
  std::unique_ptr<StoreFile> file_;
  std::string name_;
};

// The LOCK held: by its open file, or nothing when a reader found none.
class HeldLock : public leveldb::FileLock {
 public:
  explicit HeldLock(std::unique_ptr<StoreFile> file) : file_(std::move(file)) {}

 private:
  std::unique_ptr<StoreFile> file_;
};

// LevelDB's view of the folder. It owns the folder, and readOnly_ is fixed for its lifetime: calls
// that would change the folder test it before asking the folder for anything.
class FolderEnv : public StoreEnv {
 public:
  FolderEnv(std::unique_ptr<StoreFolder> folder, bool readOnly) : folder_(std::move(folder)), readOnly_(readOnly) {}

  // Tells a store in use elsewhere from one that failed to open for another reason, which the
  // IOError of LockFile alone does not.
  bool lockHeld() const override { return lockHeld_; }

  Status NewSequentialFile(const std::string& path, leveldb::SequentialFile** result) override {
    *result = nullptr;
    const std::string name = storeFileName(path);
    std::unique_ptr<StoreFile> file = name.empty() ? nullptr : folder_->openToRead(name);
    // Reached both for a refused name and for a file the folder would not open; missingOr() sorts
    // out which error fits.
    if (!file) return missingOr(name, path);
    *result = new SequentialStoreFile(std::move(file), path);
    return Status::OK();
  }
  Status NewRandomAccessFile(const std::string& path, leveldb::RandomAccessFile** result) override {
    *result = nullptr;
    const std::string name = storeFileName(path);
    std::unique_ptr<StoreFile> file = name.empty() ? nullptr : folder_->openToRead(name);
    if (!file) return missingOr(name, path);
    *result = new RandomAccessStoreFile(std::move(file), path);
    return Status::OK();
  }
  Status NewWritableFile(const std::string& path, leveldb::WritableFile** result) override {
    *result = nullptr;
    const std::string name = storeFileName(path);
    // Read-only and a bad name are refused alike, before create() could empty an existing file.
    if (readOnly_ || name.empty()) return failed("not to be written", path);
    std::unique_ptr<StoreFile> file = folder_->create(name);
    if (!file) return failed("cannot be made", path);
    *result = new WritableStoreFile(std::move(file), path);
    return Status::OK();
  }
  Status NewAppendableFile(const std::string& path, leveldb::WritableFile** result) override {
    *result = nullptr;
    // LevelDB takes this answer as a reason to start a new file rather than go on with an old one.
    return Status::NotSupported("not appended to", path);
  }
  bool FileExists(const std::string& path) override {
    const std::string name = storeFileName(path);
    return !name.empty() && folder_->exists(name);
  }
  Status GetChildren(const std::string& path, std::vector<std::string>* names) override {
    names->clear();
    // The folder is flat, so the store's own name is the one path that can be listed.
    if (path != kStoreName) return failed("not the store", path);
    std::vector<std::string> all;
    if (!folder_->list(&all)) return failed("cannot be listed", path);
    // Only names LevelDB could have given; the rest is none of its business.
    for (const std::string& name : all)
      if (storeFileName(std::string(kStoreName) + "/" + name) == name) names->push_back(name);
    return Status::OK();
  }
  Status DeleteFile(const std::string& path) override {
    const std::string name = storeFileName(path);
    if (readOnly_ || name.empty()) return failed("not to be removed", path);
    return folder_->remove(name) ? Status::OK() : failed("cannot be removed", path);
  }
  // The store's folder is there already: it was checked.
  Status CreateDir(const std::string& path) override {
    // LevelDB asks for the folder whenever it opens a store, so the store's own name must succeed
    // although nothing is made.
    return path == kStoreName ? Status::OK() : failed("no folder made", path);
  }
  Status DeleteDir(const std::string& path) override { return failed("no folder removed", path); }
  Status GetFileSize(const std::string& path, uint64_t* size) override {
    *size = 0;
    const std::string name = storeFileName(path);
    // The size is taken from an opened file, so it passes the same checks as one about to be read.
    std::unique_ptr<StoreFile> file = name.empty() ? nullptr : folder_->openToRead(name);
    if (!file) return missingOr(name, path);
    return file->size(size) ? Status::OK() : failed("cannot be read", path);
  }
  Status RenameFile(const std::string& from, const std::string& to) override {
    const std::string fromName = storeFileName(from), toName = storeFileName(to);
    // Both ends must be names of the store; otherwise a rename could bring in or carry off a file
    // under a name LevelDB never uses.
    if (readOnly_ || fromName.empty() || toName.empty()) return failed("not to be renamed", from);
    return folder_->rename(fromName, toName) ? Status::OK() : failed("cannot be renamed", from);
  }
  Status LockFile(const std::string& path, leveldb::FileLock** lock) override {
    *lock = nullptr;
    const std::string name = storeFileName(path);
    if (name.empty()) return failed("not the store's lock", path);
    std::unique_ptr<StoreFile> held;
    // A writer may create the lock file and takes it exclusively; a reader does neither, so both
    // flags follow from readOnly_.
    switch (folder_->lock(name, !readOnly_, !readOnly_, &held)) {
      case StoreLock::Taken:
      // With Absent `held` is null, and the reader goes on with a lock object that holds no file.
      // LevelDB still needs an object to hand back to UnlockFile.
      case StoreLock::Absent: *lock = new HeldLock(std::move(held)); return Status::OK();
      // Once set, lockHeld_ stays set for the life of this Env, even if a later try succeeds.
      case StoreLock::HeldElsewhere: lockHeld_ = true; return failed("held by another program", path);
      case StoreLock::Failed: break;
    }
    return failed("cannot be locked", path);
  }
  Status UnlockFile(leveldb::FileLock* lock) override {
    // The HeldLock owns the open file, so deleting it releases the lock.
    delete lock;
    return Status::OK();
  }
  Status GetTestDirectory(std::string* path) override { return failed("no test folder", *path); }
  // LevelDB deletes the logger it gets here, so each call makes a new one; the shared one of
  // silentLogger() would not do.
  Status NewLogger(const std::string&, leveldb::Logger** result) override {
    *result = new SilentLogger;
    return Status::OK();
  }

  void Schedule(void (*function)(void*), void* arg) override { leveldb::Env::Default()->Schedule(function, arg); }
  void StartThread(void (*function)(void*), void* arg) override { leveldb::Env::Default()->StartThread(function, arg); }
  uint64_t NowMicros() override { return leveldb::Env::Default()->NowMicros(); }
  void SleepForMicroseconds(int micros) override { leveldb::Env::Default()->SleepForMicroseconds(micros); }

 private:
  // NotFound is kept for a valid name with no entry in the folder, because LevelDB treats a
  // missing file differently from one it cannot read. An entry that exists but was not opened,
  // such as a link, gives an IOError.
  Status missingOr(const std::string& name, const std::string& path) {
    if (!name.empty() && !folder_->exists(name)) return Status::NotFound("no such file", path);
    return failed("not a plain file of the store", path);
  }

  std::unique_ptr<StoreFolder> folder_;
  const bool readOnly_;
  bool lockHeld_ = false;
};

// Compares ASCII ranges directly, so the locale has no say, as it would with isalnum().
bool isStoreNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

}  // namespace

// kStoreName + "/000005.ldb" gives "000005.ldb". kStoreName + "/a/b" gives an empty name, because
// the second slash is not an accepted character.
std::string storeFileName(const std::string& path) {
  const std::string prefix = std::string(StoreEnv::kStoreName) + "/";
  if (!path.starts_with(prefix)) return {};
  const std::string name = path.substr(prefix.size());
  // Both dot names consist of accepted characters, so the loop below would let them through; they
  // have to be refused here.
  if (name.empty() || name == "." || name == "..") return {};
  for (char c : name)
    if (!isStoreNameCharacter(c)) return {};
  return name;
}

// One logger shared by all callers and owned by this function: they must not delete it.
leveldb::Logger* silentLogger() {
  static SilentLogger logger;
  return &logger;
}

std::unique_ptr<StoreEnv> folderEnv(std::unique_ptr<StoreFolder> folder, bool readOnly) {
  return std::make_unique<FolderEnv>(std::move(folder), readOnly);
}

}  // namespace tv

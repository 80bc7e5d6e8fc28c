/*
 * Lets LevelDB open a store as if it could write, while new, changed and deleted files are
 * recorded only in a StoreChanges. A lookup asks the memory Env first, then the set of hidden
 * names, and last the disk. Writing or renaming hides the disk file of that name and puts the
 * bytes in memory; deleting a disk file merely hides it. The changes belong to the caller, so a
 * later overlay given the same StoreChanges sees them again.
 */
#include "platform/store_overlay.h"

#include <memenv/memenv.h>

#include <algorithm>

#include "platform/store_folder.h"

namespace tv {

// The memory Env keeps files itself and passes the rest, such as time and threads, to the default
// Env.
StoreChanges::StoreChanges() : memory(leveldb::NewMemEnv(leveldb::Env::Default())) {}
StoreChanges::~StoreChanges() = default;

namespace {

using leveldb::Status;

// The store on disk (read-only), with the changes in memory laid over it.
class OverlayEnv : public StoreEnv {
 public:
  // Owns the disk Env but only refers to the changes, which must outlive this object.
  OverlayEnv(std::unique_ptr<StoreEnv> disk, StoreChanges& changes) : disk_(std::move(disk)), changes_(changes) {}

  bool lockHeld() const override { return disk_->lockHeld(); }

  Status NewSequentialFile(const std::string& name, leveldb::SequentialFile** result) override {
    // Memory has to be asked before hidden(): a rewritten file is in both, and the other order
    // would report it missing.
    if (inMemory(name)) return memory().NewSequentialFile(name, result);
    if (hidden(name)) return notFound(name, result);
    return disk_->NewSequentialFile(name, result);
  }
  Status NewRandomAccessFile(const std::string& name, leveldb::RandomAccessFile** result) override {
    if (inMemory(name)) return memory().NewRandomAccessFile(name, result);
    if (hidden(name)) return notFound(name, result);
    return disk_->NewRandomAccessFile(name, result);
  }
  Status NewWritableFile(const std::string& name, leveldb::WritableFile** result) override {
    *result = nullptr;
    // The memory Env takes any path, so names that are not the store's must be stopped here.
    if (storeFileName(name).empty()) return Status::IOError("not to be written", name);
    // The name stays hidden for good. Otherwise deleting the memory file later would bring the old
    // disk file back into view.
    hide(name);
    return memory().NewWritableFile(name, result);
  }
  Status NewAppendableFile(const std::string& name, leveldb::WritableFile** result) override {
    *result = nullptr;
    return Status::NotSupported("not appended to", name);
  }
  bool FileExists(const std::string& name) override {
    return inMemory(name) || (!hidden(name) && disk_->FileExists(name));
  }
  Status GetChildren(const std::string& folder, std::vector<std::string>* names) override {
    Status status = disk_->GetChildren(folder, names);
    if (!status.ok()) return status;
    // The hidden set holds whole paths while the listing gives plain names, so the folder is put
    // in front again.
    std::erase_if(*names, [&](const std::string& name) { return hidden(folder + "/" + name); });
    std::vector<std::string> written;
    memory().GetChildren(folder, &written);
    // If the disk has A and B, and A was rewritten, the step above leaves B and this one adds A
    // from memory. The search keeps a name from being listed twice.
    for (const std::string& name : written)
      if (std::find(names->begin(), names->end(), name) == names->end()) names->push_back(name);
    return Status::OK();
  }
  Status DeleteFile(const std::string& name) override {
    if (inMemory(name)) return memory().DeleteFile(name);
    if (hidden(name) || !disk_->FileExists(name)) return Status::NotFound("no such file", name);
    // Nothing is removed on disk; from here on the name just counts as missing.
    hide(name);
    return Status::OK();
  }
  Status CreateDir(const std::string& name) override { return disk_->CreateDir(name); }
  Status DeleteDir(const std::string& name) override { return disk_->DeleteDir(name); }
  Status GetFileSize(const std::string& name, uint64_t* size) override {
    if (inMemory(name)) return memory().GetFileSize(name, size);
    if (hidden(name)) return Status::NotFound("no such file", name);
    return disk_->GetFileSize(name, size);
  }
  Status RenameFile(const std::string& from, const std::string& to) override {
    // Only the new name needs this test: the old one must be in memory already or be readable
    // through the disk Env, which checks it.
    if (storeFileName(to).empty()) return Status::IOError("not to be renamed", from);
    if (!inMemory(from)) {
      // A file on disk renamed: its bytes come into memory under the new name.
      if (hidden(from)) return Status::NotFound("no such file", from);
      std::string bytes;
      Status status = leveldb::ReadFileToString(disk_.get(), from, &bytes);
      // Written under the old name first, so that both cases end in the same rename in memory. The
      // disk file is hidden only after the copy worked; a failed read leaves it visible.
      if (status.ok()) status = leveldb::WriteStringToFile(&memory(), bytes, from);
      if (!status.ok()) return status;
      hide(from);
    }
    // Covers a disk file that already has the new name, which the renamed one replaces.
    hide(to);
    return memory().RenameFile(from, to);
  }
  // The lock is taken through the disk Env, since one in memory would mean nothing to other
  // programs.
  Status LockFile(const std::string& name, leveldb::FileLock** lock) override { return disk_->LockFile(name, lock); }
  // Must go to the Env that made the lock, as that one knows its type and deletes it.
  Status UnlockFile(leveldb::FileLock* lock) override { return disk_->UnlockFile(lock); }
  Status GetTestDirectory(std::string* path) override { return disk_->GetTestDirectory(path); }
  Status NewLogger(const std::string& name, leveldb::Logger** result) override {
    return disk_->NewLogger(name, result);
  }
  void Schedule(void (*function)(void*), void* arg) override { disk_->Schedule(function, arg); }
  void StartThread(void (*function)(void*), void* arg) override { disk_->StartThread(function, arg); }
  uint64_t NowMicros() override { return disk_->NowMicros(); }
  void SleepForMicroseconds(int micros) override { disk_->SleepForMicroseconds(micros); }

 private:
  leveldb::Env& memory() { return *changes_.memory; }
  bool inMemory(const std::string& name) { return memory().FileExists(name); }
  bool hidden(const std::string& name) {
    // LevelDB calls in from its background thread as well as the caller's, so the set is touched
    // only under the mutex.
    std::lock_guard<std::mutex> lock(changes_.mutex);
    return changes_.hidden.count(name) != 0;
  }
  void hide(const std::string& name) {
    std::lock_guard<std::mutex> lock(changes_.mutex);
    changes_.hidden.insert(name);
  }
  // Nulls the result as well, so a caller that overlooks the status holds no stray pointer.
  template <typename File>
  static Status notFound(const std::string& name, File** result) {
    *result = nullptr;
    return Status::NotFound("no such file", name);
  }

  std::unique_ptr<StoreEnv> disk_;
  StoreChanges& changes_;
};

}  // namespace

std::unique_ptr<StoreEnv> overlayEnv(std::unique_ptr<StoreEnv> disk, StoreChanges& changes) {
  return std::make_unique<OverlayEnv>(std::move(disk), changes);
}

}  // namespace tv

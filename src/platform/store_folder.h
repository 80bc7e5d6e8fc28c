// What a backend gives for one checked folder of a LevelDB store: its files by
// plain name, each opened without following a link and checked to be a plain
// file with one name, lying in that folder, at the moment of use. folderEnv
// turns one into the StoreEnv LevelDB works through.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/level_stores.h"

namespace tv {

// One open, checked file of the folder.
class StoreFile {
 public:
  virtual ~StoreFile() = default;
  // Up to `size` bytes from `offset`; fewer at the end of the file.
  virtual bool readAt(std::uint64_t offset, std::size_t size, char* into, std::size_t* read) = 0;
  // Written at the end of the file.
  virtual bool append(const char* data, std::size_t size) = 0;
  virtual bool sync() = 0;
  virtual bool size(std::uint64_t* bytes) = 0;
};

enum class StoreLock { Taken, Absent, HeldElsewhere, Failed };

class StoreFolder {
 public:
  virtual ~StoreFolder() = default;
  // The plain file `name`, to be read.
  virtual std::unique_ptr<StoreFile> openToRead(const std::string& name) = 0;
  // The plain file `name` emptied, or made new where no entry has that name
  // (never through a link that points nowhere), to be written.
  virtual std::unique_ptr<StoreFile> create(const std::string& name) = 0;
  // An entry of that name is in the folder (whatever it is).
  virtual bool exists(const std::string& name) = 0;
  virtual bool list(std::vector<std::string>* names) = 0;
  // The plain file `name` removed, through its checked handle.
  virtual bool remove(const std::string& name) = 0;
  // The plain file `from` renamed `to` in the folder, replacing a plain file `to`.
  virtual bool rename(const std::string& from, const std::string& to) = 0;
  // The plain file `name` locked against every other program until `held`
  // goes; made when missing if `mayCreate`, else Absent. Without `exclusive`
  // the lock only keeps writers away, as a reader's may.
  virtual StoreLock lock(const std::string& name, bool mayCreate, bool exclusive, std::unique_ptr<StoreFile>* held) = 0;
};

// The store's Env over `folder`. Read-only: every write, new file, rename
// and removal refused, the LOCK tried without being made.
std::unique_ptr<StoreEnv> folderEnv(std::unique_ptr<StoreFolder> folder, bool readOnly);

// A name LevelDB gives a file of the store, below kStoreName: letters, digits,
// dots, "-" and "_", no separator; empty for anything else.
std::string storeFileName(const std::string& path);

// A LevelDB logger that writes nothing: a store's LOG is the browser's, never ours.
leveldb::Logger* silentLogger();

}  // namespace tv

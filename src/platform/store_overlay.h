// A store on disk read in place, with every file LevelDB writes, renames or
// removes for it kept in memory instead: nothing on disk changes, and a
// later Env over the same changes sees the store as it was left. Memory holds
// only what was written.
#pragma once
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/level_stores.h"

namespace tv {

struct StoreChanges {
  StoreChanges();
  ~StoreChanges();
  std::unique_ptr<leveldb::Env> memory;  // the files written, by their names
  std::set<std::string> hidden;          // files on disk the store no longer has
  std::mutex mutex;
};

// `disk` (an Env that only reads) with `changes` laid over it.
std::unique_ptr<StoreEnv> overlayEnv(std::unique_ptr<StoreEnv> disk, StoreChanges& changes);

}  // namespace tv

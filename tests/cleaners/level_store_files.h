// LevelDB stores written and read by the library itself on the host, as a
// browser would, for the tests of the stores' clean.
#pragma once
#include <leveldb/db.h>
#include <leveldb/write_batch.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace tv {

using StoreEntries = std::map<std::string, std::string>;

// The store `name` holding `entries`, through `env` (LevelDB's own when none);
// with `compacted` the entries sit in table files, as a browser's older keys
// do, else only in the log.
inline void writeStore(const std::string& name, const StoreEntries& entries, bool compacted = true,
                       leveldb::Env* env = nullptr) {
  leveldb::Options options;
  options.create_if_missing = true;
  if (env) options.env = env;
  leveldb::DB* opened = nullptr;
  if (!leveldb::DB::Open(options, name, &opened).ok()) return;
  std::unique_ptr<leveldb::DB> db(opened);
  leveldb::WriteBatch batch;
  for (const auto& [key, value] : entries) batch.Put(key, value);
  db->Write(leveldb::WriteOptions(), &batch);
  if (compacted) db->CompactRange(nullptr, nullptr);
}

inline void writeStore(const std::filesystem::path& folder, const StoreEntries& entries, bool compacted = true) {
  std::filesystem::create_directories(folder);
  writeStore(folder.string(), entries, compacted);
}

// Every entry of the store `name`; nothing when it cannot be opened.
inline StoreEntries readStore(const std::string& name, leveldb::Env* env = nullptr) {
  leveldb::Options options;
  options.create_if_missing = false;
  if (env) options.env = env;
  leveldb::DB* opened = nullptr;
  if (!leveldb::DB::Open(options, name, &opened).ok()) return {};
  std::unique_ptr<leveldb::DB> db(opened);
  StoreEntries entries;
  std::unique_ptr<leveldb::Iterator> it(db->NewIterator(leveldb::ReadOptions()));
  for (it->SeekToFirst(); it->Valid(); it->Next()) entries[it->key().ToString()] = it->value().ToString();
  return entries;
}

inline StoreEntries readStore(const std::filesystem::path& folder) { return readStore(folder.string()); }

// A store held open, as a browser that runs holds it (its LOCK taken).
inline std::unique_ptr<leveldb::DB> holdStore(const std::string& name, leveldb::Env* env = nullptr) {
  leveldb::Options options;
  if (env) options.env = env;
  leveldb::DB* opened = nullptr;
  if (!leveldb::DB::Open(options, name, &opened).ok()) return nullptr;
  return std::unique_ptr<leveldb::DB>(opened);
}

inline std::unique_ptr<leveldb::DB> holdStore(const std::filesystem::path& folder) {
  return holdStore(folder.string());
}

// Every file below `folder` with its bytes.
inline std::map<std::string, std::string> filesBelow(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && !entry.is_symlink()) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().lexically_relative(folder).string()] = {std::istreambuf_iterator<char>(in),
                                                                 std::istreambuf_iterator<char>()};
    }
  return files;
}

}  // namespace tv

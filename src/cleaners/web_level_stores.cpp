#include "cleaners/web_level_stores.h"

#include <leveldb/db.h>
#include <leveldb/write_batch.h>

#include <functional>
#include <map>
#include <memory>

#include "cleaners/status_list.h"
#include "platform/store_folder.h"
#include "platform/store_overlay.h"
#include "platform/utf8_text.h"

namespace tv {
namespace {

// Every key, in order, with its value; false when the store cannot be read to the end.
template <typename Visit>
bool eachEntry(leveldb::DB& db, Visit visit) {
  leveldb::ReadOptions options;
  options.verify_checksums = true;
  options.fill_cache = false;
  std::unique_ptr<leveldb::Iterator> entry(db.NewIterator(options));
  for (entry->SeekToFirst(); entry->Valid(); entry->Next())
    if (!visit(std::string_view(entry->key().data(), entry->key().size()),
               std::string_view(entry->value().data(), entry->value().size())))
      return false;
  return entry->status().ok();
}

// Local Storage: "VERSION", "META:<origin>", "METAACCESS:<origin>" and
// "_<origin>\0<key>" for each key an origin stores.
std::optional<StoreErasure> readLocalStorage(leveldb::DB& db) {
  StoreErasure erasure;
  const bool read = eachEntry(db, [&](std::string_view key, std::string_view) {
    std::string_view origin;
    if (key == "VERSION") return true;
    if (key.starts_with("META:"))
      origin = key.substr(5);
    else if (key.starts_with("METAACCESS:"))
      origin = key.substr(11);
    else if (key.starts_with("_") && key.find('\0') != std::string_view::npos)
      origin = key.substr(1, key.find('\0') - 1);
    else
      return false;
    if (origin.empty()) return false;
    if (isExtensionOrigin(origin)) return true;
    erasure.keys.emplace_back(key);
    erasure.origins.emplace(origin);
    return true;
  });
  if (!read) return std::nullopt;
  return erasure;
}

bool isNumber(std::string_view text) {
  return !text.empty() && text.size() <= 19 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Per-tab storage: "version", "next-map-id", "namespace-<36-character
// id>-<origin>" holding the number of the origin's map, and "map-<number>-<key>"
// for each key a map holds. A map shared by a site's tab and an extension's
// stays.
std::optional<StoreErasure> readSessionStorage(leveldb::DB& db) {
  constexpr std::size_t kIdLength = 36;
  StoreErasure erasure;
  std::set<std::string> erasedMaps, keptMaps;
  bool known = eachEntry(db, [&](std::string_view key, std::string_view value) {
    if (key == "version" || key == "next-map-id" || key.starts_with("map-")) return true;
    if (!key.starts_with("namespace-")) return false;
    const std::string_view area = key.substr(10);
    if (area.size() <= kIdLength + 1 || area[kIdLength] != '-' || !isNumber(value)) return false;
    const std::string_view origin = area.substr(kIdLength + 1);
    if (isExtensionOrigin(origin)) {
      keptMaps.emplace(value);
      return true;
    }
    erasedMaps.emplace(value);
    erasure.keys.emplace_back(key);
    erasure.origins.emplace(origin);
    return true;
  });
  if (!known) return std::nullopt;
  known = eachEntry(db, [&](std::string_view key, std::string_view) {
    if (!key.starts_with("map-")) return true;
    const std::string_view rest = key.substr(4);
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !isNumber(rest.substr(0, dash))) return false;
    const std::string map(rest.substr(0, dash));
    if (erasedMaps.count(map) && !keptMaps.count(map)) erasure.keys.emplace_back(key);
    return true;
  });
  if (!known) return std::nullopt;
  return erasure;
}

struct CloseStore {
  void operator()(leveldb::DB* db) const { delete db; }
};
using Store = std::unique_ptr<leveldb::DB, CloseStore>;

class LevelStoreClean {
 public:
  LevelStoreClean(CleanerContext& context, const std::wstring& browser, const ComposedFolder& folder,
                  const LevelStorePlan& plan)
      : context_(context), browser_(browser), folder_(folder), plan_(plan) {}

  void run() {
    LevelStores& stores = context_.platform.levelStores;
    // Read first in place, what LevelDB writes on opening kept in memory: a
    // store that cannot be cleaned stays as it was, byte for byte.
    std::optional<StoreErasure> erasure;
    {
      StoreChanges changes;
      std::unique_ptr<StoreEnv> disk = stores.envToRead(folder_.path, folder_.final);
      if (!disk) return leave(L"not a plain folder of its profile");
      std::unique_ptr<StoreEnv> reading = overlayEnv(std::move(disk), changes);
      Store store = open(*reading);
      if (!store) return reading->lockHeld() ? inUse() : leave(L"cannot be opened: damaged or not a plain store");
      erasure = plan_.read(*store);
      if (!erasure) return leave(L"of a layout Tolvane does not know, or damaged");
    }
    if (erasure->keys.empty()) return;
    std::unique_ptr<StoreEnv> env = stores.envToChange(folder_.path, folder_.final);
    if (!env) return leave(L"not a plain folder of its profile");
    Store store = open(*env);
    if (!store) return env->lockHeld() ? inUse() : leave(L"cannot be opened: damaged or not a plain store");
    // The store read again as it is now: a browser may have written since.
    erasure = plan_.read(*store);
    if (!erasure) return leave(L"of a layout Tolvane does not know, or damaged");
    leveldb::WriteBatch batch;
    for (const std::string& key : erasure->keys) batch.Delete(key);
    leveldb::WriteOptions options;
    options.sync = true;
    if (!store->Write(options, &batch).ok()) return leave(L"cannot be changed");
    // The erased keys' bytes are written out of the store's files: its tables
    // compacted without them; then its list of files made anew from the
    // tables alone (the old list keeps, as where each level's last
    // compaction stopped, keys of its own), and the store opened once more so
    // that the old list and log go. What is kept must read back the same.
    store->CompactRange(nullptr, nullptr);
    std::string pending;
    const std::optional<std::size_t> kept = fingerprint(*store);
    const bool compacted = kept && store->GetProperty("leveldb.num-files-at-level0", &pending) && pending == "0";
    store.reset();
    const bool listed = compacted && leveldb::RepairDB(StoreEnv::kStoreName, storeOptions(*env)).ok();
    Store again = listed ? open(*env) : nullptr;
    const bool reopened = again != nullptr;
    const bool same = reopened && fingerprint(*again) == kept;
    again.reset();
    for (const std::string& origin : erasure->origins)
      addStatusLine(context_.status, L"-->" + WideFromUtf8(origin) + L" (" + plan_.kind + L")");
    if (!reopened)
      leave(L"erased, but not yet overwritten");
    else if (!same)
      leave(L"erased, but what is kept did not read back the same");
  }

 private:
  static leveldb::Options storeOptions(StoreEnv& env) {
    leveldb::Options options;
    options.env = &env;
    options.create_if_missing = false;
    options.paranoid_checks = true;
    options.info_log = silentLogger();
    return options;
  }

  // Every entry's key and value, hashed in order; nothing when the store cannot be read.
  static std::optional<std::size_t> fingerprint(leveldb::DB& db) {
    std::size_t hash = 0;
    const bool read = eachEntry(db, [&](std::string_view key, std::string_view value) {
      for (std::string_view part : {key, value})
        hash = hash * 1000003u ^ std::hash<std::string_view>{}(part) ^ part.size();
      return true;
    });
    if (!read) return std::nullopt;
    return hash;
  }

  Store open(StoreEnv& env) {
    leveldb::DB* db = nullptr;
    if (!leveldb::DB::Open(storeOptions(env), StoreEnv::kStoreName, &db).ok()) {
      delete db;
      return nullptr;
    }
    return Store(db);
  }

  void leave(const std::wstring& why) { context_.platform.levelStores.leftAlone(folder_.path + L" (" + why + L")"); }

  void inUse() {
    addStatusLine(context_.status, L"Close " + browser_ + L" to clean it: " + folder_.path + L" is in use");
    leave(L"in use: close " + browser_);
  }

  CleanerContext& context_;
  const std::wstring& browser_;
  const ComposedFolder& folder_;
  const LevelStorePlan& plan_;
};

}  // namespace

bool isExtensionOrigin(std::string_view origin) {
  const std::size_t end = origin.find("://");
  if (end == std::string_view::npos) return false;
  const std::string_view scheme = origin.substr(0, end);
  return scheme == "extension" || scheme.ends_with("-extension");
}

LevelStorePlan chromiumLocalStorage() { return {{L"Local Storage", L"leveldb"}, L"local storage", &readLocalStorage}; }

LevelStorePlan chromiumSessionStorage() { return {{L"Session Storage"}, L"per-tab storage", &readSessionStorage}; }

void cleanLevelStore(CleanerContext& context, const std::wstring& browser, const ComposedFolder& profile,
                     const LevelStorePlan& plan) {
  const std::optional<ComposedFolder> folder = composedFolder(context.platform, profile.path, plan.folder);
  if (!folder) {
    // A store that is there but cannot be reached as a plain folder (a link) is named.
    std::wstring path = profile.path;
    for (const std::wstring& name : plan.folder) path += L"\\" + name;
    DirEntry entry;
    if (context.platform.files.FindFirstFileA(context.platform.text.ToAnsi(path), &entry))
      context.platform.levelStores.leftAlone(path + L" (not a plain folder of its profile)");
    return;
  }
  LevelStoreClean(context, browser, *folder, plan).run();
}

}  // namespace tv

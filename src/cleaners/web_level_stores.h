// The LevelDB stores that sites and extensions share in a Chromium profile
// (Local Storage, per-tab storage), cleaned key by key: every key of a site
// goes, every key of an extension stays, then the store is compacted and
// opened once more so that no file of its folder keeps an erased key. A
// store that cannot be opened (held by a browser that runs, damaged, of a
// layout the program does not know, reached through a link) stays whole and
// is named.
#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cleaners/cleaner_context.h"
#include "cleaners/composed_folder.h"

namespace leveldb {
class DB;
}

namespace tv {

// What a store's keys say: the keys that go, and the sites they belong to.
struct StoreErasure {
  std::vector<std::string> keys;
  std::set<std::string> origins;
};

struct LevelStorePlan {
  std::vector<std::wstring> folder;  // below the profile
  std::wstring kind;                 // in each line: "-->https://a.example (local storage)"
  // Reads the store; nothing when a key is of a layout the program does not know.
  std::optional<StoreErasure> (*read)(leveldb::DB& db);
};

LevelStorePlan chromiumLocalStorage();
LevelStorePlan chromiumSessionStorage();

// An origin (or a storage key that begins with one) of an extension: its
// scheme is "extension" or ends in "-extension" (chrome-extension://...).
bool isExtensionOrigin(std::string_view origin);

void cleanLevelStore(CleanerContext& context, const std::wstring& browser, const ComposedFolder& profile,
                     const LevelStorePlan& plan);

}  // namespace tv

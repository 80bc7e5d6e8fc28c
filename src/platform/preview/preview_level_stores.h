// The LevelDB stores in a preview: a store is read in place through the real
// backend's read-only Env (checked handles, the LOCK only tried), and every
// file the clean writes, renames or removes is kept in memory instead, one
// memory per store for the whole preview, so the clean runs exactly as it
// would, later opens see the store as it left it, and nothing on disk
// changes. Memory holds only what the clean wrote.
#pragma once
#include <map>
#include <memory>

#include "platform/level_stores.h"
#include "platform/store_overlay.h"

namespace tv {

class PreviewLevelStores : public LevelStores {
 public:
  explicit PreviewLevelStores(LevelStores& real);
  ~PreviewLevelStores() override;

  std::unique_ptr<StoreEnv> envToChange(const std::wstring& path, const std::wstring& final) override;
  std::unique_ptr<StoreEnv> envToRead(const std::wstring& path, const std::wstring& final) override {
    return envToChange(path, final);
  }
  void leftAlone(const std::wstring& item) override { real_.leftAlone(item); }

 private:
  LevelStores& real_;
  std::map<std::wstring, std::unique_ptr<StoreChanges>> changes_;  // by the store's final path
};

}  // namespace tv

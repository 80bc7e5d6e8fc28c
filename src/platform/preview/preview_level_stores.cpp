/*
 * Pairs the real backend's read-only view of a store with the changes kept for that store.
 */
#include "platform/preview/preview_level_stores.h"

namespace tv {

PreviewLevelStores::PreviewLevelStores(LevelStores& real) : real_(real) {}
PreviewLevelStores::~PreviewLevelStores() = default;

std::unique_ptr<StoreEnv> PreviewLevelStores::envToChange(const std::wstring& path, const std::wstring& final) {
  std::unique_ptr<StoreEnv> disk = real_.envToRead(path, final);
  if (!disk) return nullptr;
  // Keyed by final path, so another open of the same store shares its changes.
  std::unique_ptr<StoreChanges>& changes = changes_[final];
  if (!changes) changes = std::make_unique<StoreChanges>();
  return overlayEnv(std::move(disk), *changes);
}

}  // namespace tv

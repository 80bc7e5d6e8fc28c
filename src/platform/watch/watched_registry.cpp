#include "platform/watch/watched_registry.h"

namespace tv {

void WatchedRegistry::opened(RegKey root, const std::string& subKey, LONG result, RegKey key) {
  refusedOpen_.reset();
  std::optional<KeyPath> path = paths_.below(root, subKey);
  if (!path) return;
  if (result == ERROR_SUCCESS_)
    paths_.opened(key, std::move(*path));
  else if (result != ERROR_FILE_NOT_FOUND_)
    refusedOpen_ = std::move(path);
}

LONG WatchedRegistry::RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired,
                                    RegKey* result) {
  const LONG opened = inner_.RegOpenKeyExA(root, subKey, options, samDesired, result);
  this->opened(root, subKey, opened, result != nullptr ? *result : RegKey{});
  return opened;
}

LONG WatchedRegistry::RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) {
  const LONG opened = inner_.RegOpenKeyA(root, subKey, result);
  this->opened(root, subKey, opened, result != nullptr ? *result : RegKey{});
  return opened;
}

LONG WatchedRegistry::RegDeleteValueA(RegKey key, const std::string& valueName) {
  const LONG deleted = inner_.RegDeleteValueA(key, valueName);
  if (deleted == ERROR_SUCCESS_ || deleted == ERROR_FILE_NOT_FOUND_) return deleted;
  std::optional<KeyPath> path = paths_.of(key);
  if (!path && !key) path = refusedOpen_;
  if (path && valueExists(*path, valueName)) notErased_.add(KeyPaths::valueText(*path, valueName));
  return deleted;
}

LONG WatchedRegistry::RegCloseKey(RegKey key) {
  paths_.closed(key);
  return inner_.RegCloseKey(key);
}

bool WatchedRegistry::valueExists(const KeyPath& key, const std::string& valueName) {
  ScopedRegKey readable(inner_);
  if (inner_.RegOpenKeyExA(key.root, key.subKey, 0, KEY_QUERY_VALUE_, readable.put()) != ERROR_SUCCESS_) return false;
  return inner_.RegQueryValueExA(readable.get(), valueName, nullptr, nullptr, nullptr) == ERROR_SUCCESS_;
}

}  // namespace tv

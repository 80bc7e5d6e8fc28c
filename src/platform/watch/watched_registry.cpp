#include "platform/watch/watched_registry.h"

#include <utility>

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

LONG WatchedRegistry::RegQueryValueExA(RegKey key, const std::string& valueName, DWORD* type, std::uint8_t* data,
                                       DWORD* cbData) {
  const LONG queried = inner_.RegQueryValueExA(key, valueName, type, data, cbData);
  // Text as the status list would show it: read into the caller's buffer, its
  // first character not the end, and no link's own value.
  if (queried == ERROR_SUCCESS_ && data != nullptr && cbData != nullptr && *cbData > 0 && data[0] != 0 &&
      (type == nullptr || *type != REG_LINK_)) {
    if (const std::optional<KeyPath> path = paths_.of(key)) readAsText_ = KeyPaths::valueText(*path, valueName);
  }
  return queried;
}

LONG WatchedRegistry::RegDeleteValueA(RegKey key, const std::string& valueName) {
  const std::optional<std::string> read = std::exchange(readAsText_, std::nullopt);
  const LONG deleted = inner_.RegDeleteValueA(key, valueName);
  if (deleted == ERROR_SUCCESS_ || deleted == ERROR_FILE_NOT_FOUND_) return deleted;
  std::optional<KeyPath> path = paths_.of(key);
  if (!path && !key) path = refusedOpen_;
  if (path && valueExists(*path, valueName)) {
    const std::string item = KeyPaths::valueText(*path, valueName);
    notErased_.add(item, read == item);
  }
  return deleted;
}

LONG WatchedRegistry::RegCloseKey(RegKey key) {
  paths_.closed(key);
  return inner_.RegCloseKey(key);
}

bool WatchedRegistry::valueExists(const KeyPath& key, const std::string& valueName) {
  ScopedRegKey readable(inner_);
  if (inner_.RegOpenKeyExA(key.root, key.subKey, REG_OPTION_OPEN_LINK_, KEY_QUERY_VALUE_, readable.put()) !=
      ERROR_SUCCESS_) {
    return false;
  }
  // A link's own value is the link, not a trace the clean meant to erase.
  DWORD type = REG_NONE_;
  if (inner_.RegQueryValueExA(readable.get(), kSymbolicLinkValue, &type, nullptr, nullptr) == ERROR_SUCCESS_ &&
      type == REG_LINK_) {
    return false;
  }
  return inner_.RegQueryValueExA(readable.get(), valueName, nullptr, nullptr, nullptr) == ERROR_SUCCESS_;
}

}  // namespace tv

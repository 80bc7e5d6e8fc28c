#include "platform/watch/watched_registry.h"

#include <utility>

namespace tv {

namespace {

// The rights that change a key or what it holds.
constexpr DWORD kChangeRights = 0x0002 | 0x0004 | 0x0020 | 0x00010000 | 0x00040000 | 0x00080000;

}  // namespace

void WatchedRegistry::opened(RegKey root, const std::string& subKey, DWORD samDesired, LONG result, RegKey key) {
  refusedOpen_.reset();
  std::optional<KeyPath> path = paths_.below(root, subKey);
  if (!path) return;
  if (result == ERROR_SUCCESS_) {
    paths_.opened(key, std::move(*path));
  } else if (result != ERROR_FILE_NOT_FOUND_) {
    // Opened to be read only, the key was to be listed: none of its entries
    // can be known, so the key itself is what was not erased.
    if ((samDesired & kChangeRights) == 0) notErased_.add(KeyPaths::keyText(*path));
    refusedOpen_ = std::move(path);
  }
}

LONG WatchedRegistry::RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired,
                                    RegKey* result) {
  const LONG opened = inner_.RegOpenKeyExA(root, subKey, options, samDesired, result);
  this->opened(root, subKey, samDesired, opened, result != nullptr ? *result : RegKey{});
  return opened;
}

LONG WatchedRegistry::RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) {
  const LONG opened = inner_.RegOpenKeyA(root, subKey, result);
  // The old form asks for the most the key allows: not a listing's open.
  this->opened(root, subKey, kChangeRights, opened, result != nullptr ? *result : RegKey{});
  return opened;
}

LONG WatchedRegistry::RegCreateKeyExA(RegKey root, const std::string& subKey, DWORD samDesired, RegKey* result,
                                      DWORD* disposition) {
  const LONG created = inner_.RegCreateKeyExA(root, subKey, samDesired, result, disposition);
  opened(root, subKey, samDesired, created, result != nullptr ? *result : RegKey{});
  return created;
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
  if (!path) return deleted;
  const std::optional<bool> exists = valueExists(*path, valueName);
  if (!exists) {
    notErased_.add(KeyPaths::keyText(*path));  // not even readable: what it holds is unknown
  } else if (*exists) {
    const std::string item = KeyPaths::valueText(*path, valueName);
    notErased_.add(item, read == item);
  }
  return deleted;
}

LONG WatchedRegistry::RegEnumKeyExW(RegKey key, DWORD index, std::wstring* name) {
  const LONG listed = inner_.RegEnumKeyExW(key, index, name);
  if (listed != ERROR_SUCCESS_ || text_ == nullptr || name == nullptr) return listed;
  const std::string ansi = text_->ToAnsi(*name);
  if (text_->FromAnsi(ansi) == *name || name->empty() || name->find(L'\\') != std::wstring::npos) return listed;
  if (const std::optional<KeyPath> path = paths_.of(key)) notErased_.add(KeyPaths::valueText(*path, ansi));
  return listed;
}

LONG WatchedRegistry::RegCloseKey(RegKey key) {
  paths_.closed(key);
  return inner_.RegCloseKey(key);
}

std::optional<bool> WatchedRegistry::valueExists(const KeyPath& key, const std::string& valueName) {
  ScopedRegKey readable(inner_);
  const LONG opened =
      inner_.RegOpenKeyExA(key.root, key.subKey, REG_OPTION_OPEN_LINK_, KEY_QUERY_VALUE_, readable.put());
  if (opened == ERROR_FILE_NOT_FOUND_) return false;
  if (opened != ERROR_SUCCESS_) return std::nullopt;
  // A link's own value is the link, not a trace the clean meant to erase.
  DWORD type = REG_NONE_;
  if (inner_.RegQueryValueExA(readable.get(), kSymbolicLinkValue, &type, nullptr, nullptr) == ERROR_SUCCESS_ &&
      type == REG_LINK_) {
    return false;
  }
  return inner_.RegQueryValueExA(readable.get(), valueName, nullptr, nullptr, nullptr) == ERROR_SUCCESS_;
}

}  // namespace tv

#include "platform/preview/preview_registry.h"

#include <algorithm>

#include "platform/path_key.h"

namespace tv {
namespace {

// RegOpenKeyA asks for the most access the key allows.
constexpr DWORD kMaximumAllowed = 0x02000000;
constexpr LONG kInvalidParameter = 87;

}  // namespace

std::string PreviewRegistry::recordKey(RegKey key, const std::string& valueName) const {
  const std::optional<KeyPath> path = paths_.of(key);
  if (!path) return {};
  // Key and value names may hold any character but the key separator: only
  // case is folded.
  return std::to_string(path->root.bits()) + "|" + upperAscii(path->subKey) + "|" + upperAscii(valueName);
}

std::optional<bool> PreviewRegistry::mayWrite(RegKey key) const {
  if (const auto open = writable_.find(key); open != writable_.end()) return open->second;
  if (paths_.of(key)) return true;  // a predefined root
  return std::nullopt;
}

LONG PreviewRegistry::RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired,
                                    RegKey* result) {
  const LONG opened = real_.RegOpenKeyExA(root, subKey, options, samDesired, result);
  if (opened == ERROR_SUCCESS_) {
    if (std::optional<KeyPath> path = paths_.below(root, subKey)) paths_.opened(*result, std::move(*path));
    writable_[*result] = (samDesired & (KEY_SET_VALUE_ | kMaximumAllowed)) != 0;
  }
  return opened;
}

LONG PreviewRegistry::RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) {
  const LONG opened = real_.RegOpenKeyA(root, subKey, result);
  if (opened == ERROR_SUCCESS_) {
    if (std::optional<KeyPath> path = paths_.below(root, subKey)) paths_.opened(*result, std::move(*path));
    writable_[*result] = true;
  }
  return opened;
}

LONG PreviewRegistry::RegQueryValueExA(RegKey key, const std::string& valueName, DWORD* type, std::uint8_t* data,
                                       DWORD* cbData) {
  const std::string record = recordKey(key, valueName);
  const auto set = record.empty() ? set_.end() : set_.find(record);
  const bool deleted = !record.empty() && deletedKeys_.count(record) != 0;
  if (set == set_.end() && !deleted) return real_.RegQueryValueExA(key, valueName, type, data, cbData);

  // Answered here, as the system answers.
  if (data != nullptr && cbData == nullptr) return kInvalidParameter;
  const DWORD room = cbData != nullptr ? *cbData : 0;
  if (data == nullptr && cbData != nullptr) *cbData = 0;
  if (type != nullptr) *type = REG_NONE_;
  if (set == set_.end()) return ERROR_FILE_NOT_FOUND_;
  const Value& value = set->second;
  const auto size = static_cast<DWORD>(value.data.size());
  LONG result = ERROR_SUCCESS_;
  if (data != nullptr) {
    if (size > room) {
      result = ERROR_MORE_DATA_;
    } else {
      std::copy(value.data.begin(), value.data.end(), data);
      // A string stored without its terminator gets one where there is room.
      const bool text = value.type == REG_SZ_ || value.type == REG_EXPAND_SZ_ || value.type == REG_MULTI_SZ_;
      if (text && size > 0 && size < room && data[size - 1] != 0) data[size] = 0;
    }
  }
  if (type != nullptr) *type = value.type;
  if (cbData != nullptr) *cbData = size;
  return result;
}

LONG PreviewRegistry::RegSetValueExA(RegKey key, const std::string& valueName, DWORD type, const std::uint8_t* data,
                                     DWORD cbData) {
  const std::optional<bool> writable = mayWrite(key);
  if (!writable) return ERROR_INVALID_HANDLE_;
  if (!*writable) return ERROR_ACCESS_DENIED_;
  Value value{type, {}};
  if (data != nullptr) value.data.assign(data, data + cbData);
  set_[recordKey(key, valueName)] = std::move(value);
  return ERROR_SUCCESS_;
}

LONG PreviewRegistry::RegDeleteValueA(RegKey key, const std::string& valueName) {
  const std::optional<bool> writable = mayWrite(key);
  if (!writable) return ERROR_INVALID_HANDLE_;
  if (!*writable) return ERROR_ACCESS_DENIED_;
  const std::string record = recordKey(key, valueName);
  const bool wasSet = set_.erase(record) != 0;
  const bool wasThere = !deletedKeys_.count(record) &&
                        real_.RegQueryValueExA(key, valueName, nullptr, nullptr, nullptr) == ERROR_SUCCESS_;
  if (!wasSet && !wasThere) return ERROR_FILE_NOT_FOUND_;
  if (wasThere) deletedKeys_.insert(record);
  deleted_.push_back(KeyPaths::valueText(*paths_.of(key), valueName));
  return ERROR_SUCCESS_;
}

LONG PreviewRegistry::RegCloseKey(RegKey key) {
  paths_.closed(key);
  writable_.erase(key);
  return real_.RegCloseKey(key);
}

}  // namespace tv

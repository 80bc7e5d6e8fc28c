/*
 * Answers registry calls by laying recorded changes over the real registry's values. Opening a key
 * notes its path and whether the handle may write; later calls turn the handle back into that
 * path, and path and value name together find the record. Reads look for a set value first, then
 * for a deletion, and ask the real registry when there is neither. Each set or deletion raises a
 * counter that tells a handle's listing to rebuild its answers. Closing a handle drops what is
 * kept for it, while the records, which go by path, stay.
 */
#include "platform/preview/preview_registry.h"

#include <algorithm>

#include "platform/path_key.h"

namespace tv {
namespace {

// RegOpenKeyA asks for the most access the key allows.
constexpr DWORD kMaximumAllowed = 0x02000000;
constexpr LONG kInvalidParameter = 87;

// These types hold characters, so their bytes differ between the ANSI and the wide call and may
// need a terminator on reading.
bool IsText(DWORD type) { return type == REG_SZ_ || type == REG_EXPAND_SZ_ || type == REG_MULTI_SZ_; }

bool IsAscii(const std::vector<std::uint8_t>& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; });
}

// A wide name in ASCII is the same ANSI name in every code page.
std::optional<std::string> AsciiName(const std::wstring& name) {
  std::string ansi;
  for (wchar_t c : name) {
    if (static_cast<std::uint32_t>(c) >= 0x80) return std::nullopt;
    ansi += static_cast<char>(c);
  }
  return ansi;
}

// A query answered from what the preview holds, as the system answers: `unit`
// is the size of a character (1 for the ANSI call, 2 for the wide one). No
// value: ERROR_FILE_NOT_FOUND.
LONG Answer(const std::optional<std::pair<DWORD, std::vector<std::uint8_t>>>& value, std::size_t unit, DWORD* type,
            std::uint8_t* data, DWORD* cbData) {
  // A buffer without a size has no known room, so nothing is written.
  if (data != nullptr && cbData == nullptr) return kInvalidParameter;
  const DWORD room = cbData != nullptr ? *cbData : 0;
  // For a missing value, a call without a buffer gets size 0 and type REG_NONE_, while a caller
  // that gave a buffer finds its size unchanged.
  if (data == nullptr && cbData != nullptr) *cbData = 0;
  if (type != nullptr) *type = REG_NONE_;
  if (!value) return ERROR_FILE_NOT_FOUND_;
  const auto& [valueType, bytes] = *value;
  const auto size = static_cast<DWORD>(bytes.size());
  LONG result = ERROR_SUCCESS_;
  if (data != nullptr) {
    // Nothing is copied into too small a buffer, but the type and the needed size are still
    // reported below, so the caller can try again with enough room.
    if (size > room) {
      result = ERROR_MORE_DATA_;
    } else {
      std::copy(bytes.begin(), bytes.end(), data);
      // A string stored without its terminator gets one where there is room.
      const bool ended =
          size >= unit && std::all_of(data + size - unit, data + size, [](std::uint8_t b) { return b == 0; });
      // The added zero is not counted in the reported size: "abc" stored in 3 bytes and read into
      // a buffer of 4 gets a zero at offset 3, and the size stays 3. An empty value gets none.
      if (IsText(valueType) && size >= unit && room - size >= unit && !ended)
        std::fill(data + size, data + size + unit, 0);
    }
  }
  if (type != nullptr) *type = valueType;
  if (cbData != nullptr) *cbData = size;
  return result;
}

}  // namespace

// Zero characters part the root, the folded path and the folded name, so a key's records lie
// together in the ordered containers. The closing zero keeps the prefix of "Soft" from matching
// records of "Software".
std::string PreviewRegistry::recordPrefix(const KeyPath& key) {
  // No key path holds a zero character, so the name starts after the second one.
  return std::to_string(key.root.bits()) + '\0' + upperAscii(key.subKey) + '\0';
}

std::string PreviewRegistry::recordKey(const KeyPath& key, const std::string& valueName) {
  return recordPrefix(key) + upperAscii(valueName);
}

bool PreviewRegistry::hasRecords(const KeyPath& key) const {
  const std::string prefix = recordPrefix(key);
  const auto startsWithPrefix = [&prefix](const std::string& record) { return record.rfind(prefix, 0) == 0; };
  // The first record not below the prefix decides: if it does not start with the prefix, none
  // does.
  const auto set = set_.lower_bound(prefix);
  const auto deleted = deletedKeys_.lower_bound(prefix);
  return (set != set_.end() && startsWithPrefix(set->first)) ||
         (deleted != deletedKeys_.end() && startsWithPrefix(*deleted));
}

bool PreviewRegistry::mayBeLink(const KeyPath& key) {
  if (key.subKey.empty()) return false;  // a predefined root
  // With REG_OPTION_OPEN_LINK_ a link answers for itself instead of for the key it leads to, so
  // its link value can be seen. A failed open counts as a link, and callers then refuse.
  ScopedRegKey itself(real_);
  if (real_.RegOpenKeyExA(key.root, key.subKey, REG_OPTION_OPEN_LINK_, KEY_QUERY_VALUE_, itself.put()) !=
      ERROR_SUCCESS_) {
    return true;  // cannot be told
  }
  DWORD type = REG_NONE_;
  return real_.RegQueryValueExA(itself.get(), kSymbolicLinkValue, &type, nullptr, nullptr) == ERROR_SUCCESS_ &&
         type == REG_LINK_;
}

LONG PreviewRegistry::mayWrite(RegKey key) const {
  if (!paths_.of(key)) return ERROR_INVALID_HANDLE_;
  const auto open = writable_.find(key);
  if (open != writable_.end() && !open->second) return ERROR_ACCESS_DENIED_;
  return ERROR_SUCCESS_;  // writable, or a predefined root
}

LONG PreviewRegistry::opened(RegKey root, DWORD options, bool writable, KeyPath path, RegKey* result) {
  // A predefined root, or the very handle given (RegOpenKeyA of ""), is nothing new.
  if (*result == root) return ERROR_SUCCESS_;
  if (!(options & REG_OPTION_OPEN_LINK_) && mayBeLink(path)) {
    // The real handle is closed here because the caller gets an empty one and could not close it.
    real_.RegCloseKey(*result);
    *result = RegKey{};
    return ERROR_ACCESS_DENIED_;
  }
  paths_.opened(*result, std::move(path));
  writable_[*result] = writable;
  return ERROR_SUCCESS_;
}

LONG PreviewRegistry::RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired,
                                    RegKey* result) {
  // The path is worked out before the real open, so an unknown root never reaches the real
  // registry.
  std::optional<KeyPath> path = paths_.below(root, subKey);
  if (!path) {
    if (root && result != nullptr) *result = RegKey{};
    return ERROR_INVALID_HANDLE_;
  }
  const LONG rc = real_.RegOpenKeyExA(root, subKey, options, samDesired, result);
  if (rc != ERROR_SUCCESS_) return rc;
  // Without either of these rights, as with KEY_QUERY_VALUE_ alone, a later change through the
  // handle gets ERROR_ACCESS_DENIED_.
  return opened(root, options, (samDesired & (KEY_SET_VALUE_ | kMaximumAllowed)) != 0, std::move(*path), result);
}

LONG PreviewRegistry::RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) {
  std::optional<KeyPath> path = paths_.below(root, subKey);
  if (!path) {
    if (root && result != nullptr) *result = RegKey{};
    return ERROR_INVALID_HANDLE_;
  }
  const LONG rc = real_.RegOpenKeyA(root, subKey, result);
  if (rc != ERROR_SUCCESS_) return rc;
  // Options of 0 mean that the link itself was not asked for, so a link is refused here.
  return opened(root, 0, true, std::move(*path), result);
}

LONG PreviewRegistry::RegCreateKeyExA(RegKey, const std::string&, DWORD, RegKey* result, DWORD*) {
  // The result is emptied so that a caller that overlooks the error holds no stale handle; the
  // disposition is left as it was.
  if (result != nullptr) *result = RegKey{};
  return ERROR_ACCESS_DENIED_;
}

LONG PreviewRegistry::RegQueryValueExA(RegKey key, const std::string& valueName, DWORD* type, std::uint8_t* data,
                                       DWORD* cbData) {
  const std::optional<KeyPath> path = paths_.of(key);
  if (!path) return ERROR_INVALID_HANDLE_;
  const std::string record = recordKey(*path, valueName);
  const auto set = set_.find(record);
  // A real value deleted and then set again is in both containers. The set value wins, because a
  // deletion takes away any set value recorded before it.
  if (set == set_.end() && deletedKeys_.count(record) == 0) {
    return real_.RegQueryValueExA(key, valueName, type, data, cbData);
  }
  if (set == set_.end()) return Answer(std::nullopt, 1, type, data, cbData);
  return Answer(std::pair(set->second.type, set->second.data), 1, type, data, cbData);
}

LONG PreviewRegistry::RegQueryValueExW(RegKey key, const std::wstring& valueName, DWORD* type, std::uint8_t* data,
                                       DWORD* cbData) {
  const std::optional<KeyPath> path = paths_.of(key);
  if (!path) return ERROR_INVALID_HANDLE_;
  const std::optional<std::string> name = AsciiName(valueName);
  if (!name) {
    if (hasRecords(*path)) return ERROR_ACCESS_DENIED_;
    return real_.RegQueryValueExW(key, valueName, type, data, cbData);
  }
  const std::string record = recordKey(*path, *name);
  const auto set = set_.find(record);
  if (set == set_.end() && deletedKeys_.count(record) == 0) {
    return real_.RegQueryValueExW(key, valueName, type, data, cbData);
  }
  if (set == set_.end()) return Answer(std::nullopt, 2, type, data, cbData);
  const Value& value = set->second;
  // Bytes that are not text read the same through both calls, so they need no widening.
  if (!IsText(value.type)) return Answer(std::pair(value.type, value.data), 2, type, data, cbData);
  // ASCII is the same in every code page: one UTF-16 unit per byte.
  if (!IsAscii(value.data)) return ERROR_ACCESS_DENIED_;
  std::vector<std::uint8_t> wide;
  // The low byte comes first: "Ab", bytes 41 62 in hex, becomes 41 00 62 00, and the reported size
  // grows from 2 to 4.
  for (std::uint8_t b : value.data) wide.insert(wide.end(), {b, 0});
  return Answer(std::pair(value.type, std::move(wide)), 2, type, data, cbData);
}

// Works in two stages: the real names are read once per handle, then the answers are made from
// them and made again after a change. The pointer handed out leads into listings_, so it holds
// until the handle is closed, and its contents change with the next rebuild.
LONG PreviewRegistry::list(RegKey key, const KeyPath& path, const Listed** answers) {
  Listing& listing = listings_[key];
  if (!listing.made) {
    for (DWORD index = 0;; ++index) {
      std::string name;
      DWORD type = REG_NONE_;
      const LONG rc = real_.RegEnumValueA(key, index, &name, &type);
      if (rc == ERROR_NO_MORE_ITEMS_) break;
      if (rc != ERROR_SUCCESS_) {
        // A listing that failed halfway is dropped, so the next call starts again at index 0
        // instead of adding to a partial list.
        listings_.erase(key);
        return rc;
      }
      listing.real.emplace_back(std::move(name), type);
    }
  }
  // The counter covers every key, so a change under another key also causes a rebuild, with the
  // same answers. After a deletion here the indexes close up: of A, B and C with A deleted, index
  // 0 gives B.
  if (!listing.made || listing.madeAt != changes_) {
    const std::string prefix = recordPrefix(path);
    listing.answers.clear();
    std::set<std::string> inRegistry;
    for (const auto& [name, type] : listing.real) {
      const std::string record = prefix + upperAscii(name);
      // Noted even when the value is deleted, so that one deleted and set again keeps its real
      // place and is not added a second time below.
      inRegistry.insert(record);
      if (const auto set = set_.find(record); set != set_.end()) {
        listing.answers.emplace_back(name, set->second.type);
      } else if (deletedKeys_.count(record) == 0) {
        listing.answers.emplace_back(name, type);
      }
    }
    // A value set here that the key did not have takes its place in name
    // order, where Wine and the stand-in keep it (Windows puts it last).
    for (auto set = set_.lower_bound(prefix); set != set_.end() && set->first.rfind(prefix, 0) == 0; ++set) {
      if (inRegistry.count(set->first) != 0) continue;
      const std::string upper = upperAscii(set->second.name);
      // The new name goes before the first greater one: B lands between A and C, and a name above
      // all others goes last.
      const auto after = std::find_if(listing.answers.begin(), listing.answers.end(),
                                      [&upper](const auto& listed) { return upperAscii(listed.first) > upper; });
      listing.answers.emplace(after, set->second.name, set->second.type);
    }
    listing.made = true;
    listing.madeAt = changes_;
  }
  *answers = &listing.answers;
  return ERROR_SUCCESS_;
}

LONG PreviewRegistry::RegEnumValueA(RegKey key, DWORD index, std::string* name, DWORD* type) {
  const std::optional<KeyPath> path = paths_.of(key);
  if (!path) return ERROR_INVALID_HANDLE_;
  if (name == nullptr) return kInvalidParameter;
  const Listed* answers = nullptr;
  if (LONG rc = list(key, *path, &answers); rc != ERROR_SUCCESS_) return rc;
  if (index >= answers->size()) return ERROR_NO_MORE_ITEMS_;
  *name = (*answers)[index].first;
  if (type != nullptr) *type = (*answers)[index].second;
  return ERROR_SUCCESS_;
}

LONG PreviewRegistry::RegEnumKeyExA(RegKey key, DWORD index, std::string* name) {
  if (!paths_.of(key)) return ERROR_INVALID_HANDLE_;
  if (name == nullptr) return kInvalidParameter;
  return real_.RegEnumKeyExA(key, index, name);
}

LONG PreviewRegistry::RegEnumKeyExW(RegKey key, DWORD index, std::wstring* name) {
  if (!paths_.of(key)) return ERROR_INVALID_HANDLE_;
  if (name == nullptr) return kInvalidParameter;
  return real_.RegEnumKeyExW(key, index, name);
}

LONG PreviewRegistry::RegSetValueExA(RegKey key, const std::string& valueName, DWORD type, const std::uint8_t* data,
                                     DWORD cbData) {
  // This check comes first because it also proves that the handle has a path, which the lines
  // below take without testing.
  if (LONG refused = mayWrite(key); refused != ERROR_SUCCESS_) return refused;
  // A link takes no value but its link value, which would change where it leads.
  if (mayBeLink(*paths_.of(key))) return ERROR_ACCESS_DENIED_;
  Value value{valueName, type, {}};
  // Null data records an empty value, whatever cbData says.
  if (data != nullptr) value.data.assign(data, data + cbData);
  // An earlier set value is replaced. A deletion record for the same name stays, so the real value
  // does not come back when this one is deleted.
  set_[recordKey(*paths_.of(key), valueName)] = std::move(value);
  ++changes_;
  return ERROR_SUCCESS_;
}

LONG PreviewRegistry::RegDeleteValueA(RegKey key, const std::string& valueName) {
  if (LONG refused = mayWrite(key); refused != ERROR_SUCCESS_) return refused;
  const KeyPath path = *paths_.of(key);
  const std::string record = recordKey(path, valueName);
  // A value can be set here and also stand in the real registry. Both must go: erasing the set
  // value alone would let the real one show through again.
  const bool wasSet = set_.count(record) != 0;
  const bool wasThere = !deletedKeys_.count(record) &&
                        real_.RegQueryValueExA(key, valueName, nullptr, nullptr, nullptr) == ERROR_SUCCESS_;
  if (!wasSet && !wasThere) return ERROR_FILE_NOT_FOUND_;
  // On a link opened as it is, that is its link value.
  if (wasThere && mayBeLink(path)) return ERROR_ACCESS_DENIED_;
  set_.erase(record);
  if (wasThere) deletedKeys_.insert(record);
  ++changes_;
  // Each successful deletion adds a line, so a value deleted, set and deleted again is listed
  // twice.
  deleted_.push_back(KeyPaths::valueText(path, valueName));
  return ERROR_SUCCESS_;
}

LONG PreviewRegistry::RegCloseKey(RegKey key) {
  if (!paths_.of(key)) return ERROR_INVALID_HANDLE_;
  // The system may give the same handle value to a key opened later, which must not inherit this
  // one's path, rights or listing.
  paths_.closed(key);
  writable_.erase(key);
  listings_.erase(key);
  return real_.RegCloseKey(key);
}

}  // namespace tv

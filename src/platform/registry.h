// The registry operations the program calls (advapi32; ANSI forms, the wide
// query for values that name folders and the wide sub-key listing).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scoped_handle.h"
#include "platform/win_types.h"

namespace tv {

class Registry {
 public:
  virtual ~Registry() = default;

  // RegOpenKeyExA: opens an existing key. On failure *result is set to 0, except
  // for root 0, which is refused before *result is touched (as in Windows).
  // With REG_OPTION_OPEN_LINK_ a key that is a registry link is opened itself
  // (holding only its REG_LINK "SymbolicLinkValue"), not the key it leads to;
  // links named by the earlier parts of the path are followed all the same.
  virtual LONG RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired,
                             RegKey* result) = 0;
  // RegOpenKeyA: the old form, with the most access the key allows (MAXIMUM_ALLOWED);
  // a missing key is a failure (nothing is created).
  virtual LONG RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) = 0;
  // RegQueryValueExA: type, data and cbData may each be null, as in Windows.
  virtual LONG RegQueryValueExA(RegKey key, const std::string& valueName, DWORD* type, std::uint8_t* data,
                                DWORD* cbData) = 0;
  // RegQueryValueExW: the same with the value's own text. String data comes as
  // Windows keeps it, UTF-16 in little-endian bytes (two per unit), with no code
  // page in between; other types as their bytes.
  virtual LONG RegQueryValueExW(RegKey key, const std::wstring& valueName, DWORD* type, std::uint8_t* data,
                                DWORD* cbData) = 0;
  // RegEnumValueA without the data: the name and type of the value at `index`
  // (0, 1, ... in the registry's own order), ERROR_NO_MORE_ITEMS_ past the last.
  // `type` may be null; on failure *name and *type are left as they were.
  virtual LONG RegEnumValueA(RegKey key, DWORD index, std::string* name, DWORD* type) = 0;
  // RegEnumKeyExA with the name only: the name of the sub-key at `index` (0, 1,
  // ... in the registry's own order), ERROR_NO_MORE_ITEMS_ past the last. The
  // key needs KEY_ENUMERATE_SUB_KEYS; on failure *name is left as it was.
  virtual LONG RegEnumKeyExA(RegKey key, DWORD index, std::string* name) = 0;
  // RegEnumKeyExW with the name only: the same, with the name as the registry
  // keeps it (no code page in between, so no look-alike for a character the
  // code page lacks).
  virtual LONG RegEnumKeyExW(RegKey key, DWORD index, std::wstring* name) = 0;
  // RegCreateKeyExA with no class, REG_OPTION_NON_VOLATILE and the default
  // security: opens the key, creating it and the missing keys above it.
  // *result is set to 0 on failure; `disposition` (REG_CREATED_NEW_KEY_ or
  // REG_OPENED_EXISTING_KEY_) may be null.
  virtual LONG RegCreateKeyExA(RegKey root, const std::string& subKey, DWORD samDesired, RegKey* result,
                               DWORD* disposition) = 0;
  virtual LONG RegSetValueExA(RegKey key, const std::string& valueName, DWORD type, const std::uint8_t* data,
                              DWORD cbData) = 0;
  virtual LONG RegDeleteValueA(RegKey key, const std::string& valueName) = 0;
  virtual LONG RegCloseKey(RegKey key) = 0;
};

struct RegKeyTraits {
  using Api = Registry;
  using Handle = RegKey;
  static LONG close(Registry& registry, RegKey key) { return registry.RegCloseKey(key); }
  static constexpr LONG kNothingHeld = ERROR_INVALID_HANDLE_;
  static constexpr const char* kCloseOperation = "RegCloseKey";
  static bool failed(LONG result) { return result != ERROR_SUCCESS_; }
};
// An opened key, closed through the registry when it goes.
using ScopedRegKey = ScopedHandle<RegKeyTraits>;

// The value that makes a key a registry link, and what it holds: the path of
// the key it leads to ("\Registry\User\<sid>\Software\...").
inline constexpr char kSymbolicLinkValue[] = "SymbolicLinkValue";

// The text of RegQueryValueExW's data: `size` bytes of UTF-16 (an odd last byte
// is no unit). Where wchar_t holds 32 bits a surrogate pair becomes one
// character; a lone surrogate stays as it is.
inline std::wstring WideFromUtf16(const std::uint8_t* data, std::size_t size) {
  std::wstring text;
  text.reserve(size / 2);
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const auto unit = static_cast<char32_t>(data[i] | data[i + 1] << 8);
    if constexpr (sizeof(wchar_t) > 2) {
      if (unit >= 0xDC00 && unit <= 0xDFFF && !text.empty()) {
        const auto high = static_cast<char32_t>(text.back());
        if (high >= 0xD800 && high <= 0xDBFF) {
          text.back() = static_cast<wchar_t>(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
          continue;
        }
      }
    }
    text += static_cast<wchar_t>(unit);
  }
  return text;
}

// The other way: the UTF-16 bytes Windows would keep for `text`.
inline std::vector<std::uint8_t> Utf16FromWide(const std::wstring& text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  auto unit = [&bytes](char32_t u) {
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((u >> 8) & 0xFF));
  };
  for (wchar_t c : text) {
    const auto code = static_cast<char32_t>(c);
    if (code > 0xFFFF) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  return bytes;
}

}  // namespace tv

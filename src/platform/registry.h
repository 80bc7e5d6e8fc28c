// The registry operations the program calls (advapi32, ANSI forms).
#pragma once
#include <cstdint>
#include <string>

#include "platform/scoped_handle.h"
#include "platform/win_types.h"

namespace tv {

class Registry {
 public:
  virtual ~Registry() = default;

  // RegOpenKeyExA: opens an existing key. On failure *result is set to 0, except
  // for root 0, which is refused before *result is touched (as in Windows).
  virtual LONG RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired,
                             RegKey* result) = 0;
  // RegOpenKeyA: the old form, with the most access the key allows (MAXIMUM_ALLOWED);
  // a missing key is a failure (nothing is created).
  virtual LONG RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) = 0;
  // RegQueryValueExA: type, data and cbData may each be null, as in Windows.
  virtual LONG RegQueryValueExA(RegKey key, const std::string& valueName, DWORD* type,
                                std::uint8_t* data, DWORD* cbData) = 0;
  virtual LONG RegSetValueExA(RegKey key, const std::string& valueName, DWORD type,
                              const std::uint8_t* data, DWORD cbData) = 0;
  virtual LONG RegDeleteValueA(RegKey key, const std::string& valueName) = 0;
  virtual LONG RegCloseKey(RegKey key) = 0;
};

struct RegKeyTraits {
  using Api = Registry;
  using Handle = RegKey;
  static LONG close(Registry& registry, RegKey key) { return registry.RegCloseKey(key); }
  static constexpr LONG kNothingHeld = ERROR_INVALID_HANDLE_;
};
// An opened key, closed through the registry when it goes.
using ScopedRegKey = ScopedHandle<RegKeyTraits>;

}  // namespace tv

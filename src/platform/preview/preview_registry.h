// The registry as a clean would leave it, without changing it: keys are opened
// and read in the real registry; a value deleted or set is only recorded, and
// later reads answer as if it had been.
//
// - RegDeleteValueA succeeds for a value that exists (in the registry or set
//   here) and fails with ERROR_FILE_NOT_FOUND for one that does not, or no
//   longer does; a handle opened without KEY_SET_VALUE gets ERROR_ACCESS_DENIED,
//   and one not opened here ERROR_INVALID_HANDLE, as the system answers.
// - RegQueryValueExA of a deleted value: ERROR_FILE_NOT_FOUND; of a value set
//   here: its type and data, with ERROR_MORE_DATA for a buffer too small.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/key_paths.h"
#include "platform/registry.h"

namespace tv {

class PreviewRegistry : public Registry {
 public:
  explicit PreviewRegistry(Registry& real) : real_(real) {}

  LONG RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired,
                     RegKey* result) override;
  LONG RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) override;
  LONG RegQueryValueExA(RegKey key, const std::string& valueName, DWORD* type, std::uint8_t* data,
                        DWORD* cbData) override;
  LONG RegSetValueExA(RegKey key, const std::string& valueName, DWORD type, const std::uint8_t* data,
                      DWORD cbData) override;
  LONG RegDeleteValueA(RegKey key, const std::string& valueName) override;
  LONG RegCloseKey(RegKey key) override;

  // The values a clean would have deleted, in order ("HKCU\...\name").
  const std::vector<std::string>& deleted() const { return deleted_; }

 private:
  struct Value {
    DWORD type = 0;
    std::vector<std::uint8_t> data;
  };
  // The value's key in the records, or empty for a handle not opened here.
  std::string recordKey(RegKey key, const std::string& valueName) const;
  // Whether a handle may change values; nothing for one not opened here.
  std::optional<bool> mayWrite(RegKey key) const;

  Registry& real_;
  KeyPaths paths_;
  std::map<RegKey, bool> writable_;
  std::set<std::string> deletedKeys_;
  std::map<std::string, Value> set_;
  std::vector<std::string> deleted_;
};

}  // namespace tv

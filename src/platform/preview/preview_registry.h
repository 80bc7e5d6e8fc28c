// The registry as a clean would leave it, without changing it: keys are opened
// and read in the real registry; a value deleted or set is only recorded, and
// later reads answer as if it had been.
//
// - RegDeleteValueA succeeds for a value that exists (in the registry or set
//   here) and fails with ERROR_FILE_NOT_FOUND for one that does not, or no
//   longer does; a handle opened without KEY_SET_VALUE gets ERROR_ACCESS_DENIED,
//   as the system answers.
// - RegQueryValueExA and RegQueryValueExW of a deleted value: ERROR_FILE_NOT_FOUND;
//   of a value set here: its type and data, with ERROR_MORE_DATA for a buffer
//   too small.
// - RegEnumValueA answers from the real key's values, read once per handle,
//   without those deleted here and with those set here, so a caller that lists
//   the names first and deletes them afterwards meets what a clean meets.
//   RegEnumKeyExA and RegEnumKeyExW answer from the real key: no key is made or removed here.
// - A handle the preview did not open (nor a predefined root) is unknown to it,
//   as it would be to the system: every call on it fails with
//   ERROR_INVALID_HANDLE, and nothing is opened below it.
// - What it does not model it refuses (ERROR_ACCESS_DENIED), as a preview must
//   fail closed: opening a registry link without REG_OPTION_OPEN_LINK (what is
//   read and changed there is the key it leads to, under another path than the
//   one the records go by), and, on a link opened as it is, a change to its
//   link value or a value set (which the system refuses too); a wide read of
//   a string set here that is not ASCII, or, on a key with changes recorded,
//   of a name that is not ASCII (which ANSI name it stands for depends on the
//   code page). Only the last part of a key's path is looked at.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/key_paths.h"
#include "platform/registry.h"

namespace tv {

class PreviewRegistry : public Registry {
 public:
  explicit PreviewRegistry(Registry& real) : real_(real) {}

  LONG RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired, RegKey* result) override;
  LONG RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) override;
  LONG RegQueryValueExA(RegKey key, const std::string& valueName, DWORD* type, std::uint8_t* data,
                        DWORD* cbData) override;
  LONG RegQueryValueExW(RegKey key, const std::wstring& valueName, DWORD* type, std::uint8_t* data,
                        DWORD* cbData) override;
  LONG RegEnumValueA(RegKey key, DWORD index, std::string* name, DWORD* type) override;
  // Sub-keys are never created or deleted here: the real key's answer.
  LONG RegEnumKeyExA(RegKey key, DWORD index, std::string* name) override;
  LONG RegEnumKeyExW(RegKey key, DWORD index, std::wstring* name) override;
  // Refused (ERROR_ACCESS_DENIED): a key made is not modelled, and nothing the
  // program previews makes one.
  LONG RegCreateKeyExA(RegKey root, const std::string& subKey, DWORD samDesired, RegKey* result,
                       DWORD* disposition) override;
  LONG RegSetValueExA(RegKey key, const std::string& valueName, DWORD type, const std::uint8_t* data,
                      DWORD cbData) override;
  LONG RegDeleteValueA(RegKey key, const std::string& valueName) override;
  LONG RegCloseKey(RegKey key) override;

  // The values a clean would have deleted, in order ("HKCU\...\name").
  const std::vector<std::string>& deleted() const { return deleted_; }

 private:
  struct Value {
    std::string name;  // as it was set
    DWORD type = 0;
    std::vector<std::uint8_t> data;
  };
  using Listed = std::vector<std::pair<std::string, DWORD>>;  // names and types
  // A key's values as its enumeration answers.
  struct Listing {
    Listed real;               // the real key's, read once
    Listed answers;            // with the changes recorded
    std::uint64_t madeAt = 0;  // changes_ when `answers` was made
    bool made = false;
  };

  // Records are found by the key's path and the value's name, letters folded.
  static std::string recordPrefix(const KeyPath& key);
  static std::string recordKey(const KeyPath& key, const std::string& valueName);
  bool hasRecords(const KeyPath& key) const;
  // Whether a change through `key` may be recorded: ERROR_SUCCESS_ or the refusal.
  LONG mayWrite(RegKey key) const;
  // Whether the last part of the path names a registry link, or cannot be told.
  bool mayBeLink(const KeyPath& key);
  // Records a key the real registry opened, or refuses it (and closes it).
  LONG opened(RegKey root, DWORD options, bool writable, KeyPath path, RegKey* result);
  LONG list(RegKey key, const KeyPath& path, const Listed** answers);

  Registry& real_;
  KeyPaths paths_;
  std::map<RegKey, bool> writable_;  // per handle opened here
  std::map<RegKey, Listing> listings_;
  std::set<std::string> deletedKeys_;
  std::map<std::string, Value> set_;
  std::vector<std::string> deleted_;
  std::uint64_t changes_ = 0;  // values deleted or set so far
};

}  // namespace tv

// The registry, passed through unchanged, watched for values that a clean
// meant to delete and could not: RegDeleteValueA failing with anything but
// ERROR_FILE_NOT_FOUND on a value that is there. A key that refused to open
// (full access denied) leaves its delete with no handle; the value is then
// looked for with read access, so it is reported too; a key that refuses
// reading as well is reported as the key. A value that is not
// there, under a key that is not there, is nothing to erase; nor is anything
// of a registry link (the key is looked at as it is, not through the link,
// and a link holds nothing but the value that makes it one). A value whose
// text was read just before its delete failed is noted as listed: the status
// list got its line all the same.
//
// A list the clean reads by listing its key is watched too: a key that
// refuses an open asking for no right to change it (the listing's) is noted,
// as the key, since nothing of it could be listed; and a sub-key whose name
// the code page cannot hold exactly, which the clean passes over (its ANSI
// name would open another key), is noted as the sub-key, spelled in the code
// page.
#pragma once
#include <optional>
#include <string>

#include "platform/key_paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/watch/not_erased.h"

namespace tv {

class WatchedRegistry : public Registry {
 public:
  // Without `text`, sub-key names are not looked at.
  WatchedRegistry(Registry& inner, NotErased& notErased, Text* text = nullptr)
      : inner_(inner), notErased_(notErased), text_(text) {}

  LONG RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired, RegKey* result) override;
  LONG RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) override;
  LONG RegQueryValueExA(RegKey key, const std::string& valueName, DWORD* type, std::uint8_t* data,
                        DWORD* cbData) override;
  LONG RegQueryValueExW(RegKey key, const std::wstring& valueName, DWORD* type, std::uint8_t* data,
                        DWORD* cbData) override {
    return inner_.RegQueryValueExW(key, valueName, type, data, cbData);
  }
  LONG RegEnumValueA(RegKey key, DWORD index, std::string* name, DWORD* type) override {
    return inner_.RegEnumValueA(key, index, name, type);
  }
  LONG RegEnumKeyExA(RegKey key, DWORD index, std::string* name) override {
    return inner_.RegEnumKeyExA(key, index, name);
  }
  LONG RegEnumKeyExW(RegKey key, DWORD index, std::wstring* name) override;
  LONG RegCreateKeyExA(RegKey root, const std::string& subKey, DWORD samDesired, RegKey* result,
                       DWORD* disposition) override;
  LONG RegSetValueExA(RegKey key, const std::string& valueName, DWORD type, const std::uint8_t* data,
                      DWORD cbData) override {
    return inner_.RegSetValueExA(key, valueName, type, data, cbData);
  }
  LONG RegDeleteValueA(RegKey key, const std::string& valueName) override;
  LONG RegCloseKey(RegKey key) override;

 private:
  void opened(RegKey root, const std::string& subKey, DWORD samDesired, LONG result, RegKey key);
  // Whether the value is there; nothing when the key cannot even be read.
  std::optional<bool> valueExists(const KeyPath& key, const std::string& valueName);

  Registry& inner_;
  NotErased& notErased_;
  Text* text_;
  KeyPaths paths_;
  // The last open that failed for another reason than a missing key, until
  // the next open: a delete on no handle right after it was meant for it.
  std::optional<KeyPath> refusedOpen_;
  // The value last read as text that is not empty ("HKCU\key\value"), until
  // the next delete: the list cleaners write such a text to the status list
  // just before they delete its value.
  std::optional<std::string> readAsText_;
};

}  // namespace tv

// The registry through advapi32: each operation is the Windows call.
#pragma once
#include <windows.h>

#include "platform/registry.h"

namespace tv {

// Predefined roots cross the layer as their 32-bit values (0x80000001); Windows'
// headers sign-extend them to pointer width, so these do the same both ways.
HKEY ToHkey(RegKey key);
RegKey FromHkey(HKEY key);

class Win32Registry : public Registry {
 public:
  LONG RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired, RegKey* result) override;
  LONG RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) override;
  LONG RegQueryValueExA(RegKey key, const std::string& valueName, DWORD* type, std::uint8_t* data,
                        DWORD* cbData) override;
  LONG RegQueryValueExW(RegKey key, const std::wstring& valueName, DWORD* type, std::uint8_t* data,
                        DWORD* cbData) override;
  LONG RegEnumValueA(RegKey key, DWORD index, std::string* name, DWORD* type) override;
  LONG RegEnumKeyExA(RegKey key, DWORD index, std::string* name) override;
  LONG RegEnumKeyExW(RegKey key, DWORD index, std::wstring* name) override;
  LONG RegCreateKeyExA(RegKey root, const std::string& subKey, DWORD samDesired, RegKey* result,
                       DWORD* disposition) override;
  LONG RegSetValueExA(RegKey key, const std::string& valueName, DWORD type, const std::uint8_t* data,
                      DWORD cbData) override;
  LONG RegDeleteValueA(RegKey key, const std::string& valueName) override;
  LONG RegCloseKey(RegKey key) override;
};

}  // namespace tv

// RegEnumKeyExA through the Win32 backend on the real registry, by the cases
// the stand-in answers too.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/registry_win32.h"
#include "tests/registry/enum_key_cases.h"

namespace tv {
namespace {

// Runs the shared sub-key listing cases on Win32Registry, with a callback that makes their keys
// directly through the Windows API, and then checks how the listing answers a null name and a
// closed handle. The process id in the path keeps two runs apart, and the last delete takes
// TolvaneTest away unless another run still has keys in it.
TEST(StandinMatchesWindowsTest, EachImmediateSubKeyIsListedOnceThenNoMore) {
  const std::string under = "Software\\TolvaneTest\\subkeys-" + std::to_string(GetCurrentProcessId());
  Win32Registry registry;
  CheckEnumKeyCases(registry, HKEY_CURRENT_USER_, under, [](const std::string& path) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  });
  RegDeleteTreeA(HKEY_CURRENT_USER, under.c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\TolvaneTest");
}

TEST(Win32RegistryTest, SubKeyEnumerationRefusesNoNameAndAClosedHandle) {
  Win32Registry registry;
  RegKey key;
  ASSERT_EQ(registry.RegOpenKeyExA(HKEY_CURRENT_USER_, "Software", 0, KEY_READ_, &key), ERROR_SUCCESS_);
  EXPECT_EQ(registry.RegEnumKeyExA(key, 0, nullptr), ERROR_INVALID_PARAMETER);
  std::string name = "untouched";
  EXPECT_EQ(registry.RegEnumKeyExA(key, 0, &name), ERROR_SUCCESS_);
  EXPECT_NE(name, "untouched");
  registry.RegCloseKey(key);
  // Reset before the handle is used again after its close, so that a write by the refused call
  // would show.
  name = "untouched";
  EXPECT_EQ(registry.RegEnumKeyExA(key, 0, &name), ERROR_INVALID_HANDLE_);
  EXPECT_EQ(name, "untouched");
}

}  // namespace
}  // namespace tv

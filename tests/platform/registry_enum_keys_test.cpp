// RegEnumKeyExA on the stand-in registry.
#include <gtest/gtest.h>

#include "platform/standin/registry_standin.h"
#include "tests/registry/enum_key_cases.h"

namespace tv {
namespace {

// The shared cases make their keys through the callback and open them through the registry itself.
// The count of 0 at the end shows that each handle opened on the way was closed again.
TEST(StandinEnumKeys, EachImmediateSubKeyIsListedOnceThenNoMore) {
  StandinRegistry registry;
  CheckEnumKeyCases(registry, HKEY_CURRENT_USER_, "Software\\Lists",
                    [&](const std::string& path) { registry.createKey(HKEY_CURRENT_USER_, path); });
  EXPECT_EQ(registry.openKeyCount(), 0);
}

TEST(StandinEnumKeys, AnUnknownHandleOrNoNameIsRefused) {
  StandinRegistry registry;
  registry.createKey(HKEY_CURRENT_USER_, "Software\\Lists\\a");
  std::string name = "untouched";
  EXPECT_EQ(registry.RegEnumKeyExA(RegKey{0x4444}, 0, &name), ERROR_INVALID_HANDLE_);
  RegKey key;
  ASSERT_EQ(registry.RegOpenKeyExA(HKEY_CURRENT_USER_, "Software\\Lists", 0, KEY_READ_, &key), ERROR_SUCCESS_);
  // This check comes before the fault is injected, because a refused call might otherwise use the
  // fault up.
  EXPECT_EQ(registry.RegEnumKeyExA(key, 0, nullptr), 87);  // ERROR_INVALID_PARAMETER
  // One injected fault covers one call: the next enumeration returns 1450 with the name untouched,
  // and the same index then gives "a".
  registry.failNext(StandinRegistry::Op::EnumKey, 1450);
  EXPECT_EQ(registry.RegEnumKeyExA(key, 0, &name), 1450);
  EXPECT_EQ(name, "untouched");
  EXPECT_EQ(registry.RegEnumKeyExA(key, 0, &name), ERROR_SUCCESS_);
  EXPECT_EQ(name, "a");
  registry.RegCloseKey(key);
  EXPECT_EQ(registry.RegEnumKeyExA(key, 0, &name), ERROR_INVALID_HANDLE_);
}

}  // namespace
}  // namespace tv

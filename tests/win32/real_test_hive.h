// The list cases' hive in the real registry of this prefix's user: the keys a
// case seeds under HKEY_CURRENT_USER, each removed again (with what lies under
// it) when the hive goes.
#pragma once
#include <windows.h>
// after windows.h, which it needs
#include <sddl.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/cleaners/registry_list_cases.h"

namespace tv {

class RealTestHive : public registry_list_cases::TestHive {
 public:
  ~RealTestHive() override {
    for (HKEY held : refused_) {
      setRights(held, "D:(A;;KA;;;WD)");  // the handle kept its rights; give the key back its own
      RegCloseKey(held);
    }
    for (const std::string& key : keys_) RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
  }

  void set(const std::string& key, const std::string& name, DWORD type, const std::string& data) override {
    const std::string plain = registry_list_cases::plainKey(key);
    HKEY handle = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, plain.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
        ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(handle, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<::DWORD>(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(handle);
    keys_.insert(plain);
  }

  std::vector<std::string> names(const std::string& key) override {
    std::vector<std::string> names;
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, registry_list_cases::plainKey(key).c_str(), 0, KEY_READ, &handle) !=
        ERROR_SUCCESS) {
      return names;
    }
    char name[256];
    for (::DWORD i = 0;; ++i) {
      ::DWORD length = sizeof name;
      if (RegEnumValueA(handle, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, length);
    }
    RegCloseKey(handle);
    return names;
  }

  void refuseFullAccess(const std::string& key) override {
    HKEY handle = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, registry_list_cases::plainKey(key).c_str(), 0, KEY_ALL_ACCESS, &handle),
              ERROR_SUCCESS);
    ASSERT_TRUE(setRights(handle, "D:P(A;;KR;;;WD)"));  // everyone may read, nobody may write
    refused_.push_back(handle);
  }

 private:
  static bool setRights(HKEY key, const char* sddl) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, nullptr)) return false;
    const LONG rc = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd);
    LocalFree(sd);
    return rc == ERROR_SUCCESS;
  }

  std::set<std::string> keys_;
  std::vector<HKEY> refused_;
};

}  // namespace tv

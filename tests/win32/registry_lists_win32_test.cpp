// The registry list cleaners on the real registry of this prefix's user.
#include <windows.h>
// after windows.h, which it needs
#include <sddl.h>

#include <gtest/gtest.h>

#include <set>

#include "platform/win32/registry_win32.h"
#include "platform/win32/text_win32.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/registry_list_cases.h"
#include "tests/registry/registry_link_win32.h"

namespace tv {
namespace {

using namespace registry_list_cases;

// The keys a case seeds under HKEY_CURRENT_USER, each removed again (with what
// lies under it) when the hive goes.
class RealHive : public TestHive {
 public:
  ~RealHive() override {
    // Rights come back before the trees are deleted: RegDeleteTreeA opens the key anew by its path
    // and would be refused under the read-only rights.
    for (HKEY held : refused_) {
      setRights(held, "D:(A;;KA;;;WD)");  // the handle kept its rights; give the key back its own
      RegCloseKey(held);
    }
    for (const std::string& key : keys_) RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
  }

  void set(const std::string& key, const std::string& name, DWORD type, const std::string& data) override {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, plainKey(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                              nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(handle, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<::DWORD>(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(handle);
    // Kept as a set, since a case may seed several values in one key.
    keys_.insert(plainKey(key));
  }

  std::vector<std::string> names(const std::string& key) override {
    std::vector<std::string> names;
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, plainKey(key).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return names;
    char name[256];
    for (::DWORD i = 0;; ++i) {
      ::DWORD length = sizeof name;
      // length goes in as the buffer's size and comes out as the name's length without its
      // terminator, so it is set again on each round.
      if (RegEnumValueA(handle, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, length);
    }
    RegCloseKey(handle);
    return names;
  }

  void refuseFullAccess(const std::string& key) override {
    // Stays open on purpose: access is checked when a key is opened, so this handle can still
    // change the rights after new opens for writing are refused.
    HKEY handle = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, plainKey(key).c_str(), 0, KEY_ALL_ACCESS, &handle), ERROR_SUCCESS);
    ASSERT_TRUE(setRights(handle, "D:P(A;;KR;;;WD)"));  // everyone may read, nobody may write
    refused_.push_back(handle);
  }

 private:
  // Replaces the key's access list alone; owner and group stay. The descriptor is allocated by the
  // conversion and must be given back with LocalFree.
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

TEST(RegistryListsWin32, EachListWritesItsLinesInOrderAndLeavesEverythingElse) {
  Win32Registry registry;
  Win32Text text;
  for (const ListCase& c : AllCases()) {
    // A hive for each case: its keys are gone before the next case seeds its own, so no case sees
    // what another left.
    RealHive hive;
    check(c, hive, [&](const ListCase& each) {
      CleanerHarness harness(registry, text);
      each.run(harness.context);
      return harness.lines();
    });
  }
}

// Keys holding what the lists delete, each led to by a list's own key made a
// registry link; removed again, links first, when the test ends.
class LinkedLists {
 public:
  LinkedLists() {
    canary("Rar", {{"0", "C:\\Docs\\precious.rar"}, {"1", "C:\\Docs\\other.rar"}, {"MRUList", "keep"}});
    canary("Run", {{"a", "notepad"}, {"b", "calc"}, {"MRUList", "ab"}});
  }
  ~LinkedLists() {
    // The tree goes first, because RegDeleteKeyA refuses a key that still has sub-keys.
    RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
    // Made on the way; they go only when nothing else is left in them.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\TolvaneTest");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\WinRAR");
  }

  std::string path(const std::string& name) const { return root_ + "\\" + name; }
  std::vector<std::string> left(const std::string& name) {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path(name).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    char value[64];
    for (::DWORD i = 0;; ++i) {
      ::DWORD length = sizeof value;
      if (RegEnumValueA(key, i, value, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(value, length);
    }
    RegCloseKey(key);
    // Sorted because the registry promises no order of values, while the test compares whole
    // lists.
    return sorted(names);
  }

 private:
  void canary(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, path(name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    // The size counts the terminating zero, as REG_SZ data should: notepad is stored from 8 bytes.
    for (const auto& [value, text] : values)
      RegSetValueExA(key, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<::DWORD>(text.size() + 1));
    RegCloseKey(key);
  }

  std::string root_ = "Software\\TolvaneTest\\links-" + std::to_string(GetCurrentProcessId());
};

TEST(RegistryListsWin32, NoListIsReadOrDeletedThroughAKeyThatIsALink) {
  // Declared outside the block, so the links made inside it are gone before the canaries are read
  // and, at the end, deleted.
  LinkedLists canaries;
  {
    RegistryLink rar("Software\\WinRAR\\ArcHistory", canaries.path("Rar"));
    RegistryLink run(kRunKey, canaries.path("Run"));
    ASSERT_TRUE(rar.made() && run.made()) << "a list's key is there already";
    Win32Registry registry;
    Win32Text text;
    CleanerHarness harness(registry, text);
    tv::Rar(harness.context);
    tv::Run(harness.context);
    // Both lists have values at the far end of their links, so a cleaner that followed one would
    // have something to write a line about.
    EXPECT_EQ(harness.lines(), std::vector<std::wstring>{});
  }
  // Read by the canaries' own path, not through a link. The full set of names must be left; the
  // expected order is by byte, which puts MRUList before a.
  EXPECT_EQ(canaries.left("Rar"), (std::vector<std::string>{"0", "1", "MRUList"}));
  EXPECT_EQ(canaries.left("Run"), (std::vector<std::string>{"MRUList", "a", "b"}));
}

}  // namespace
}  // namespace tv

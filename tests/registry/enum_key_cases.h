// Keys whose sub-keys RegEnumKeyExA must list, each name once, on any
// registry backend: the immediate sub-keys only, whatever lies below them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/win_types.h"

namespace tv {

struct EnumKeyCase {
  const char* what;
  std::vector<std::string> made;    // sub-key paths made below the key, in this order
  std::vector<std::string> listed;  // the names the enumeration gives, sorted
};

inline std::vector<EnumKeyCase> EnumKeyCases() {
  return {
      {"no sub-key", {}, {}},
      {"one sub-key", {".txt"}, {".txt"}},
      {"names as the shell's lists give them, made out of order",
       {"txt", "*", ".docx", "Folder", "1"},
       {"*", ".docx", "1", "Folder", "txt"}},
      {"deeper keys are not listed", {"a\\b\\c", "a\\d", "e"}, {"a", "e"}},
  };
}

// Every sub-key name RegEnumKeyExA lists on `key`, in its order, up to the
// first failure; `end` is that failure's code.
inline std::vector<std::string> EnumerateKeys(Registry& registry, RegKey key, LONG* end) {
  std::vector<std::string> listed;
  for (DWORD index = 0;; ++index) {
    std::string name = "untouched";
    const LONG rc = registry.RegEnumKeyExA(key, index, &name);
    if (rc != ERROR_SUCCESS_) {
      *end = rc;
      return listed;
    }
    listed.push_back(name);
  }
}

inline std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Runs every case on `registry`, each in a key of its own below `under`;
// `makeKey(path)` makes a key (and those on its way) below `root`.
template <class MakeKey>
void CheckEnumKeyCases(Registry& registry, RegKey root, const std::string& under, MakeKey makeKey) {
  const std::vector<EnumKeyCase> cases = EnumKeyCases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const EnumKeyCase& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string path = under + "\\case" + std::to_string(i);
    makeKey(path);
    for (const std::string& sub : c.made) makeKey(path + "\\" + sub);
    RegKey key;
    ASSERT_EQ(registry.RegOpenKeyExA(root, path, 0, KEY_READ_, &key), ERROR_SUCCESS_);
    LONG end = 0;
    EXPECT_EQ(Sorted(EnumerateKeys(registry, key, &end)), c.listed);
    EXPECT_EQ(end, ERROR_NO_MORE_ITEMS_);
    std::string name = "untouched";
    EXPECT_EQ(registry.RegEnumKeyExA(key, static_cast<DWORD>(c.listed.size() + 3), &name), ERROR_NO_MORE_ITEMS_);
    EXPECT_EQ(name, "untouched");
    registry.RegCloseKey(key);

    // Listing sub-keys is a right of its own: a key opened only to query values refuses it.
    ASSERT_EQ(registry.RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE_, &key), ERROR_SUCCESS_);
    EXPECT_EQ(registry.RegEnumKeyExA(key, 0, &name), ERROR_ACCESS_DENIED_);
    EXPECT_EQ(name, "untouched");
    registry.RegCloseKey(key);
  }
}

}  // namespace tv

// The lists read by enumeration on the real registry of this prefix's user.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/registry_win32.h"
#include "platform/win32/text_win32.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/enumerated_list_cases.h"
#include "tests/registry/registry_link_win32.h"
#include "tests/win32/real_test_hive.h"

namespace tv {
namespace {

using namespace enumerated_list_cases;
using registry_list_cases::check;

// The harness works on the same user's registry as the caller's hive, so the hive must be filled
// before this call and outlive it.
std::vector<std::wstring> runOnTheRealRegistry(const ListCase& c) {
  Win32Registry registry;
  Win32Text text;
  CleanerHarness harness(registry, text);
  c.run(harness.context);
  return harness.lines();
}

TEST(EnumeratedListsWin32, EachListWritesItsLinesInOrderAndLeavesEverythingElse) {
  for (const ListCase& c : AllCases()) {
    RealTestHive hive;
    check(c, hive, runOnTheRealRegistry);
  }
}

// The refused key must yield no line and keep both its values, the order value as well as the
// entry.
TEST(EnumeratedListsWin32, AKeyThatCannotBeWrittenIsLeftWhole) {
  RealTestHive hive;
  hive.set(kWordWheelKey, "0", REG_BINARY, Utf16("kept"));
  registry_list_cases::setText(hive, kWordWheelKey, "MRUListEx", "x");
  // Comes after the values are written, as the key is meant to refuse access from here on.
  hive.refuseFullAccess(kWordWheelKey);
  EXPECT_EQ(runOnTheRealRegistry(Searches()), std::vector<std::wstring>{});
  EXPECT_EQ(sorted(hive.names(kWordWheelKey)), (std::vector<std::string>{"0", "MRUListEx"}));
}

// A key that looks like every list (numbered, lettered and binary entries,
// order values, a sub-key holding the same), which lists' keys lead to.
class Canary {
 public:
  // Both keys get the same five values, so one list of names serves to check either. The explicit
  // lengths keep the zeros that a plain conversion would drop: "C:\precious" is 11 characters, 12
  // bytes with its zero.
  Canary() {
    for (const std::string& key : {root_, root_ + "\\txt"}) {
      set(key, "1", REG_SZ, std::string("C:\\precious.txt\0", 17));
      set(key, "url1", REG_SZ, std::string("C:\\precious\0", 12));
      set(key, "a", REG_SZ, std::string("precious\0", 9));
      set(key, "2", REG_BINARY, Utf16("precious"));
      set(key, "MRUListEx", REG_BINARY, std::string(4, '\xff'));
    }
  }
  ~Canary() {
    // Takes the sub-key along with the root.
    RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\TolvaneTest");  // only goes when nothing else is left in it
  }
  const std::string& path() const { return root_; }
  std::vector<std::string> left(const std::string& key) {
    RealTestHive reader;
    return sorted(reader.names(key));
  }

 private:
  // Returns nothing so that ASSERT_EQ can be used, which a constructor does not allow. A failure
  // leaves only this function; the test's own count of five names then stops it before any list is
  // cleaned.
  void set(const std::string& key, const char* name, DWORD type, const std::string& data) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(handle, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<::DWORD>(data.size()));
    RegCloseKey(handle);
  }
  // The process id keeps runs at the same time from sharing, or deleting, each other's key.
  std::string root_ = "Software\\TolvaneTest\\enumerated-" + std::to_string(GetCurrentProcessId());
};

// Each case puts a link to the canary where a list would look, runs that list's cleaner, and
// expects no line and an untouched canary.
TEST(EnumeratedListsWin32, NothingIsReadOrDeletedThroughAKeyThatIsALink) {
  // Names the links made inside keys that may really exist, so that they do not meet a user's
  // sub-key.
  const std::string unique = "tolvane-link-" + std::to_string(GetCurrentProcessId());
  const struct {
    const char* what;
    const EnumeratedList* list;
    std::string link;
  } cases[] = {
      {"a list's key", &enumerated_lists::TypedPaths, Explorer("TypedPaths")},
      {"a list's key holding binary texts", &enumerated_lists::WordWheelQuery, kWordWheelKey},
      {"a key whose sub-keys hold the list", &enumerated_lists::OpenSaveDialogs, Explorer("ComDlg32\\OpenSaveMRU")},
      {"a sub-key of a list", &enumerated_lists::RecentDocsNumbered, Explorer("RecentDocs\\" + unique)},
      {"a sub-key holding a list", &enumerated_lists::OpenSaveDialogs,
       Explorer("ComDlg32\\OpenSavePidlMRU\\" + unique)},
  };
  Canary canary;
  const std::vector<std::string> before = canary.left(canary.path());
  // Without this a canary that was never written would compare equal to itself and every case
  // would pass.
  ASSERT_EQ(before.size(), 5u);
  ASSERT_EQ(canary.left(canary.path() + "\\txt"), before);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      RegistryLink link(c.link, canary.path());
      // The first three cases link a list's real key, so the test stops when such a key exists
      // already.
      ASSERT_TRUE(link.made()) << "the key is there already";
      Win32Registry registry;
      Win32Text text;
      CleanerHarness harness(registry, text);
      // In a scope of its own, so the harness and the link are gone before the canary is read
      // again.
      cleanEnumeratedList(harness.context, *c.list);
      EXPECT_EQ(harness.lines(), std::vector<std::wstring>{});
    }
    EXPECT_EQ(canary.left(canary.path()), before);
    EXPECT_EQ(canary.left(canary.path() + "\\txt"), before);
  }
}

}  // namespace
}  // namespace tv

// The lists read by enumeration on the stand-in registry.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/enumerated_list_cases.h"
#include "tests/cleaners/standin_test_hive.h"
#include "tests/registry/latin1_text.h"

namespace tv {
namespace {

using namespace enumerated_list_cases;
using registry_list_cases::check;
using Op = StandinRegistry::Op;

struct ListRun {
  StandinRegistry registry;
  Latin1Text text;
  // Built from registry, so it has to be declared after it: members are initialised in the order
  // they are declared.
  StandinTestHive hive{registry};

  std::vector<std::wstring> run(const ListCase& c) {
    CleanerHarness harness(registry, text);
    c.run(harness.context);
    return harness.lines();
  }
  std::vector<std::wstring> run(const EnumeratedList& list) {
    CleanerHarness harness(registry, text);
    cleanEnumeratedList(harness.context, list);
    return harness.lines();
  }
};

TEST(EnumeratedLists, EachListWritesItsLinesInOrderAndLeavesEverythingElse) {
  for (const ListCase& c : AllCases()) {
    ListRun t;
    check(c, t.hive, [&t](const ListCase& each) { return t.run(each); });
    EXPECT_EQ(t.registry.openKeyCount(), 0) << c.cleaner;
  }
}

TEST(EnumeratedLists, EachKeysNamesAreListedBeforeAnythingIsReadOrDeletedThere) {
  // Deleting while listing shifts the indices and skips every other name.
  for (const ListCase& c : RowCases()) {
    SCOPED_TRACE(c.cleaner);
    ListRun t;
    c.seed(t.hive);
    t.run(c);
    // Each call opens its key, so the last open names the key of what follows it.
    std::string key;
    std::set<std::string> listed;
    int changes = 0;
    for (const auto& call : t.registry.calls()) {
      if (call.op == Op::OpenKeyEx) key = registry_list_cases::plainKey(call.name);
      // A key counts as listed only once its enumeration has answered ERROR_NO_MORE_ITEMS_. A
      // value read or deleted there any earlier fails the check below.
      if (call.op == Op::EnumValue && call.result == ERROR_NO_MORE_ITEMS_) listed.insert(key);
      // The symbolic link value is let through, because asking whether a key is a link may come
      // before its names are listed.
      if (call.op == Op::DeleteValue || (call.op == Op::QueryValue && call.name != kSymbolicLinkValue)) {
        EXPECT_TRUE(listed.count(key)) << key << " " << call.name;
        ++changes;
      }
    }
    // With no read or deletion logged, the check inside the loop would not run even once and the
    // case would pass without testing anything.
    EXPECT_GT(changes, 0);
  }
}

TEST(EnumeratedLists, ListsWithoutLinesReadNoValue) {
  ListRun t;
  // Picked by its position, so its name is asserted next: if the rows are reordered, the test
  // stops there instead of checking another list.
  const ListCase recent = RowCases()[1];
  ASSERT_STREQ(recent.cleaner, "Recent Documents numbered");
  check(recent, t.hive, [&t](const ListCase& each) { return t.run(each); });
  for (const auto& call : t.registry.calls())
    EXPECT_TRUE(call.op != Op::QueryValue || call.name == kSymbolicLinkValue) << call.name;
}

TEST(EnumeratedLists, AKeyThatCannotBeWrittenIsLeftWhole) {
  ListRun t;
  t.registry.setValue(HKEY_CURRENT_USER_, kWordWheelKey, "0", REG_BINARY_, {'a', 0, 0, 0});
  t.registry.setString(HKEY_CURRENT_USER_, kWordWheelKey, "MRUListEx", "x");
  t.registry.refuseFullAccess(HKEY_CURRENT_USER_, kWordWheelKey);
  // The value "0" holds the text "a", yet no line is expected: an entry whose deletion is refused
  // is not reported.
  EXPECT_EQ(t.run(enumerated_lists::WordWheelQuery), std::vector<std::wstring>{});
  EXPECT_EQ(t.registry.valueNames(HKEY_CURRENT_USER_, kWordWheelKey), (std::vector<std::string>{"0", "MRUListEx"}));
  // Listed with read access, each entry's deletion is tried, and refused.
  int tried = 0;
  for (const auto& call : t.registry.calls()) {
    if (call.op != Op::DeleteValue) continue;
    ++tried;
    EXPECT_NE(call.result, ERROR_SUCCESS_) << call.name;
  }
  // One try for "0" and one for the order value "MRUListEx"; a refusal of the first must not end
  // the clean.
  EXPECT_EQ(tried, 2);
}

TEST(EnumeratedLists, AMissingKeyIsNotCreated) {
  ListRun t;
  // Every list runs on the same empty registry before any key is looked for, so a key that one
  // list's clean makes among another's is caught as well.
  for (const Row& row : Rows()) t.run(*row.list);
  for (const Row& row : Rows())
    for (const std::string& key : row.keys) EXPECT_FALSE(t.registry.keyExists(HKEY_CURRENT_USER_, key)) << key;
  // The count takes in the symbolic link value too: a key that is not there is not even asked
  // whether it is a link.
  EXPECT_EQ(t.registry.callCount(Op::QueryValue), 0);
  EXPECT_EQ(t.registry.callCount(Op::DeleteValue), 0);
}

// --- keys that are registry links ---

constexpr const char* kCanary = "Software\\Vendor\\Precious";

// One place to put a link: `link` is either the key the list starts from or a single sub-key below
// it, and `what` names the case in a failure.
struct LinkCase {
  const char* what;
  const EnumeratedList* list;
  std::string link;  // the key made a link to the canary
};

TEST(EnumeratedLists, NothingIsReadOrDeletedThroughAKeyThatIsALink) {
  const std::string recent = Explorer("RecentDocs"), openSave = Explorer("ComDlg32\\OpenSavePidlMRU");
  const LinkCase cases[] = {
      {"a list's key", &enumerated_lists::TypedPaths, Explorer("TypedPaths")},
      {"a list's key holding binary texts", &enumerated_lists::WordWheelQuery, kWordWheelKey},
      {"a key whose sub-keys are listed too", &enumerated_lists::RecentDocsNumbered, recent},
      {"a key whose sub-keys hold the list", &enumerated_lists::OpenSaveDialogs, openSave},
      {"a sub-key of a list", &enumerated_lists::RecentDocsNumbered, recent + "\\.txt"},
      {"a sub-key holding a list", &enumerated_lists::OpenSaveDialogs, openSave + "\\txt"},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    ListRun t;
    // The canary looks like every list: numbered, lettered and binary entries, and a sub-key like one.
    for (const std::string& key : {std::string(kCanary), std::string(kCanary) + "\\txt"}) {
      t.registry.setString(HKEY_CURRENT_USER_, key, "1", "C:\\precious.txt");
      t.registry.setString(HKEY_CURRENT_USER_, key, "url1", "C:\\precious");
      t.registry.setString(HKEY_CURRENT_USER_, key, "a", "precious");
      t.registry.setValue(HKEY_CURRENT_USER_, key, "2", REG_BINARY_, {'p', 0, 0, 0});
      t.registry.setString(HKEY_CURRENT_USER_, key, "MRUListEx", "x");
    }
    // A sibling of the linked sub-key is cleaned: the list itself is reached.
    t.registry.setString(HKEY_CURRENT_USER_, recent + "\\.doc", "1", "C:\\gone.doc");
    t.registry.setString(HKEY_CURRENT_USER_, openSave + "\\doc", "1", "C:\\gone.doc");
    // A registry link holds the full object name of its target, not a path below a root key, hence
    // keyObjectName.
    t.registry.makeLink(HKEY_CURRENT_USER_, c.link, StandinRegistry::keyObjectName(HKEY_CURRENT_USER_, kCanary));
    // The canary and its "txt" sub-key were seeded with the same five names, so this one listing
    // serves both comparisons after the run.
    const std::vector<std::string> before = t.registry.valueNames(HKEY_CURRENT_USER_, kCanary);
    EXPECT_EQ(t.run(*c.list), std::vector<std::wstring>{});
    EXPECT_EQ(t.registry.valueNames(HKEY_CURRENT_USER_, kCanary), before);
    EXPECT_EQ(t.registry.valueNames(HKEY_CURRENT_USER_, std::string(kCanary) + "\\txt"), before);
    for (const auto& call : t.registry.calls()) {
      EXPECT_TRUE(call.op != Op::QueryValue || call.name == kSymbolicLinkValue) << "read " << call.name;
      // The log gives a value's name but not its key, so a deleted "1" could be the sibling's or
      // the canary's. The comparisons with `before` are what rule out the canary's.
      EXPECT_TRUE(call.op != Op::DeleteValue || call.result != ERROR_SUCCESS_ || call.name == "1")  // the sibling's
          << "deleted " << call.name;
    }
    EXPECT_EQ(t.registry.openKeyCount(), 0);
  }
}

}  // namespace
}  // namespace tv

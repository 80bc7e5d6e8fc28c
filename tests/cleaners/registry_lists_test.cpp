// The registry list cleaners on the stand-in registry.
#include <gtest/gtest.h>

#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/registry_list_cases.h"
#include "tests/registry/latin1_text.h"

namespace tv {
namespace {

using namespace registry_list_cases;
using Op = StandinRegistry::Op;

class StandinHive : public TestHive {
 public:
  explicit StandinHive(StandinRegistry& registry) : registry_(registry) {}
  void set(const std::string& key, const std::string& name, DWORD type, const std::string& data) override {
    registry_.setValue(HKEY_CURRENT_USER_, plainKey(key), name, type, {data.begin(), data.end()});
  }
  std::vector<std::string> names(const std::string& key) override {
    return registry_.valueNames(HKEY_CURRENT_USER_, plainKey(key));
  }
  void refuseFullAccess(const std::string& key) override {
    registry_.refuseFullAccess(HKEY_CURRENT_USER_, plainKey(key));
  }

 private:
  StandinRegistry& registry_;
};

// A fresh hive and a way to run a case on it.
struct ListRun {
  StandinRegistry registry;
  Latin1Text text;
  StandinHive hive{registry};

  std::vector<std::wstring> run(const ListCase& c) {
    CleanerHarness harness(registry, text);
    c.run(harness.context);
    return harness.lines();
  }
};

struct RegistryListsTest : ::testing::Test, ListRun {};

TEST(RegistryLists, EachListWritesItsLinesInOrderAndLeavesEverythingElse) {
  for (const ListCase& c : AllCases()) {
    ListRun t;
    check(c, t.hive, [&t](const ListCase& each) { return t.run(each); });
    EXPECT_EQ(t.registry.openKeyCount(), 0) << c.cleaner;
  }
}

TEST_F(RegistryListsTest, TheNineNumberedListsReadAndDeleteEveryNameOfTheirRanges) {
  // Every key present and empty, so every open succeeds and every name is queried.
  const auto cases = NumberedCases();
  for (const ListCase& c : cases) {
    StandinRegistry probe;
    StandinHive probeHive(probe);
    for (const auto& [key, names] : c.seed(probeHive).namesLeft) registry.createKey(HKEY_CURRENT_USER_, plainKey(key));
  }
  for (const ListCase& c : cases) run(c);
  // The places later systems use are tried after each list, each opened
  // once to list its names; missing here, they add nothing else.
  constexpr int kLaterPlaces = 8;  // Typed 1, WM 1, Word 1, Rar 5
  EXPECT_EQ(registry.callCount(Op::QueryValue), 1204);
  EXPECT_EQ(registry.callCount(Op::DeleteValue), 1204);
  EXPECT_EQ(registry.callCount(Op::OpenKeyEx), 2 * 1204 + kLaterPlaces) << "each read and each delete opens its key";
  EXPECT_EQ(registry.openKeyCount(), 0);
}

TEST_F(RegistryListsTest, NamesAreTriedIndexByIndexWithEveryKeyInsideEachIndex) {
  const ListCase rar = NumberedCases()[3];
  ASSERT_STREQ(rar.cleaner, "Rar");
  run(rar);
  std::vector<std::string> deletes;
  std::string key;
  for (const auto& call : registry.calls()) {
    if (call.op == Op::OpenKeyEx) key = call.name.substr(call.name.rfind('\\') + 1);
    if (call.op == Op::DeleteValue) deletes.push_back(key + ":" + call.name);
  }
  ASSERT_EQ(deletes.size(), 303u);
  EXPECT_EQ(std::vector<std::string>(deletes.begin(), deletes.begin() + 4),
            (std::vector<std::string>{"ArcHistory:0", "ArcName:0", "ExtrPath:0", "ArcHistory:1"}));
  EXPECT_EQ(deletes.back(), "ExtrPath:100");
}

TEST_F(RegistryListsTest, RecentDocumentsAreDeletedWithoutBeingRead) {
  check(RecentDocs(), hive, [this](const ListCase& c) { return run(c); });
  // Only whether a key listed is a link is asked, never a value of the list.
  for (const auto& call : registry.calls()) {
    if (call.op == Op::QueryValue) {
      EXPECT_EQ(call.name, kSymbolicLinkValue);
    }
  }
  EXPECT_EQ(registry.callCount(Op::DeleteValue), 28) << "a to z, MRUList and MRUListEx";
}

TEST_F(RegistryListsTest, AMissingKeyIsNotCreated) {
  check(MissingKey(), hive, [this](const ListCase& c) { return run(c); });
  EXPECT_FALSE(registry.keyExists(HKEY_CURRENT_USER_, kZipKey));
  EXPECT_EQ(registry.callCount(Op::QueryValue), 0);
}

}  // namespace
}  // namespace tv

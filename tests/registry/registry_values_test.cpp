// GetRegString, GetRegPath and DeleteRegValue on the stand-in registry.
#include "registry/registry_values.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/standin/registry_standin.h"
#include "tests/registry/get_reg_path_cases.h"
#include "tests/registry/get_reg_string_cases.h"
#include "tests/registry/latin1_text.h"
#include "tests/registry/link_cases.h"

namespace tv {
namespace {

using Op = StandinRegistry::Op;
// The narrow spelling seeds and inspects the registry, the wide one below goes to the methods
// under test. Both must name the same key.
constexpr const char* kKey = "Software\\Vendor\\Program\\Recent File List";
constexpr const wchar_t* kKeyW = L"Software\\Vendor\\Program\\Recent File List";

// Members are initialised in the order they are declared, so module must stay last: it is built
// from registry and text.
struct Module1Test : ::testing::Test {
  StandinRegistry registry;
  Latin1Text text;
  Module1 module{registry, text};

  // Copies the characters and adds no terminator; a case whose data ends in a zero byte has to
  // hold that byte itself.
  std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }
};

TEST_F(Module1Test, GetRegStringReadsEveryKindOfValueAndClosesTheKey) {
  for (const GetRegStringCase& c : GetRegStringCases()) {
    SCOPED_TRACE(c.what);
    StandinRegistry fresh;
    Module1 reader(fresh, text);
    // The key exists even in a case that stores nothing. Such a case therefore tests a missing
    // value in a key that opens, which is why one close is still expected.
    fresh.createKey(HKEY_CURRENT_USER_, kKey);
    if (c.stored) fresh.setValue(HKEY_CURRENT_USER_, kKey, "File1", c.type, bytes(c.data));

    EXPECT_EQ(reader.GetRegString(HKEY_CURRENT_USER_, kKeyW, L"File1", c.defaultValue), c.expected);
    EXPECT_EQ(fresh.openKeyCount(), 0);
    EXPECT_EQ(fresh.callCount(Op::CloseKey), 1) << "closed whatever the query returned";
  }
}

TEST_F(Module1Test, GetRegStringOpensWithFullAccessAndQueriesA128ByteZeroedBuffer) {
  registry.setString(HKEY_CURRENT_USER_, kKey, "File1", "C:\\a.txt");
  module.GetRegString(HKEY_CURRENT_USER_, kKeyW, L"File1", L"");

  const auto& calls = registry.calls();
  // Seeding with setString leaves no record, so the three calls are the open, the query and the
  // close. Any other count ends the test before the indexing below.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].op, Op::OpenKeyEx);
  EXPECT_EQ(calls[0].key, HKEY_CURRENT_USER_);
  EXPECT_EQ(calls[0].name, kKey);
  EXPECT_EQ(calls[0].access, 0xF003Fu);
  EXPECT_EQ(calls[1].op, Op::QueryValue);
  EXPECT_EQ(calls[1].name, "File1");
  EXPECT_EQ(calls[1].type, std::optional<DWORD>(REG_SZ_));
  // The record holds the size and buffer as they went into the call. The stored text takes 9
  // bytes, 8 characters and a terminator, yet the size is 128 and the buffer is still zeros.
  EXPECT_EQ(calls[1].size, std::optional<DWORD>(128));
  EXPECT_EQ(calls[1].data, std::vector<std::uint8_t>(128, 0));
  EXPECT_NE(calls[1].key, RegKey{});
  EXPECT_EQ(calls[2].op, Op::CloseKey);
  EXPECT_EQ(calls[2].key, calls[1].key);
}

TEST_F(Module1Test, GetRegStringGivesTheDefaultWhenTheKeyCannotBeOpenedAndClosesNothing) {
  const struct {
    const char* what;
    void (*arrange)(StandinRegistry&);
  } cases[] = {
      {"missing key", [](StandinRegistry&) {}},
      {"key that may be read but not written",
       [](StandinRegistry& r) {
         r.setString(HKEY_CURRENT_USER_, kKey, "File1", "C:\\a.txt");
         r.refuseFullAccess(HKEY_CURRENT_USER_, kKey);
       }},
      {"open fails for another reason",
       [](StandinRegistry& r) {
         r.setString(HKEY_CURRENT_USER_, kKey, "File1", "C:\\a.txt");
         r.failNext(Op::OpenKeyEx, 1450 /*ERROR_NO_SYSTEM_RESOURCES*/);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandinRegistry fresh;
    Module1 reader(fresh, text);
    c.arrange(fresh);
    // The default differs from the stored text, so a read that got through could not be mistaken
    // for it.
    EXPECT_EQ(reader.GetRegString(HKEY_CURRENT_USER_, kKeyW, L"File1", L"x"), L"x");
    EXPECT_EQ(fresh.callCount(Op::QueryValue), 0);
    EXPECT_EQ(fresh.callCount(Op::CloseKey), 0);
    EXPECT_EQ(fresh.openKeyCount(), 0);
  }
}

TEST_F(Module1Test, GetRegStringGivesTheDefaultWhenTheQueryFailsAndStillCloses) {
  registry.setString(HKEY_CURRENT_USER_, kKey, "File1", "C:\\a.txt");
  registry.failNext(Op::QueryValue, ERROR_ACCESS_DENIED_);
  EXPECT_EQ(module.GetRegString(HKEY_CURRENT_USER_, kKeyW, L"File1", L"fallback"), L"fallback");
  EXPECT_EQ(registry.callCount(Op::CloseKey), 1);
  EXPECT_EQ(registry.openKeyCount(), 0);
  // The next read works again: no state survives a call.
  EXPECT_EQ(module.GetRegString(HKEY_CURRENT_USER_, kKeyW, L"File1", L"fallback"), L"C:\\a.txt");
}

TEST_F(Module1Test, NamesPassThroughTheAnsiConversion) {
  // The registry holds the names as bytes, 0xE9 and 0xEA, while the calls pass U+00E9 and U+00EA.
  // Both path and name must be converted to match.
  registry.setString(HKEY_CURRENT_USER_, "Software\\Caf\xe9", "Fen\xeatre", "ok");
  EXPECT_EQ(module.GetRegString(HKEY_CURRENT_USER_, L"Software\\Caf\u00e9", L"Fen\u00eatre", L""), L"ok");
  module.DeleteRegValue(HKEY_CURRENT_USER_, L"Software\\Caf\u00e9", L"Fen\u00eatre");
  EXPECT_EQ(registry.value(HKEY_CURRENT_USER_, "Software\\Caf\xe9", "Fen\xeatre"), std::nullopt);
}

TEST_F(Module1Test, DeleteRegValueRemovesOnlyThatValue) {
  registry.setString(HKEY_CURRENT_USER_, kKey, "File1", "C:\\a.txt");
  registry.setString(HKEY_CURRENT_USER_, kKey, "File2", "C:\\b.txt");
  registry.createKey(HKEY_CURRENT_USER_, std::string(kKey) + "\\Sub");

  // The names differ from the seeded ones in case alone. Registry lookups ignore case, so File1
  // must still be the value that goes.
  module.DeleteRegValue(HKEY_CURRENT_USER_, L"software\\vendor\\program\\recent file list", L"FILE1");

  EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, kKey), std::vector<std::string>{"File2"});
  EXPECT_TRUE(registry.keyExists(HKEY_CURRENT_USER_, std::string(kKey) + "\\Sub"));
  EXPECT_EQ(registry.calls().front().access, 0xF003Fu);
  EXPECT_EQ(registry.openKeyCount(), 0);
}

TEST_F(Module1Test, DeleteRegValueChangesNothingWhenThereIsNothingToDelete) {
  const struct {
    const char* what;
    const wchar_t* key;
    const wchar_t* value;
    bool refuse;
    int closes;  // only a key that was opened is closed
  } cases[] = {
      {"missing value", L"Software\\Vendor\\Program\\Recent File List", L"File9", false, 1},
      {"missing key", L"Software\\Vendor\\Nothing", L"File1", false, 0},
      {"key that may be read but not written", L"Software\\Vendor\\Program\\Recent File List", L"File1", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandinRegistry fresh;
    Module1 deleter(fresh, text);
    fresh.setString(HKEY_CURRENT_USER_, kKey, "File1", "C:\\a.txt");
    if (c.refuse) fresh.refuseFullAccess(HKEY_CURRENT_USER_, kKey);
    std::ostringstream before;
    fresh.save(before);

    deleter.DeleteRegValue(HKEY_CURRENT_USER_, c.key, c.value);

    std::ostringstream after;
    fresh.save(after);
    EXPECT_EQ(after.str(), before.str());
    EXPECT_FALSE(fresh.keyExists(HKEY_CURRENT_USER_, "Software\\Vendor\\Nothing"));
    EXPECT_EQ(fresh.openKeyCount(), 0);
    // The delete is attempted even when the open failed, so the count is one in each case while
    // the closes vary.
    EXPECT_EQ(fresh.callCount(Op::DeleteValue), 1);
    EXPECT_EQ(fresh.callCount(Op::CloseKey), c.closes);
  }
}

TEST_F(Module1Test, DeleteRegValueAfterAFailedOpenDeletesOnHandleZeroAndClosesNothing) {
  module.DeleteRegValue(HKEY_CURRENT_USER_, L"Software\\Missing", L"File1");
  const auto& calls = registry.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].op, Op::DeleteValue);
  // RegKey{} is the zero handle. The delete goes out on it and is answered with an invalid-handle
  // error, so no key can lose a value.
  EXPECT_EQ(calls[1].key, RegKey{});
  EXPECT_EQ(calls[1].result, ERROR_INVALID_HANDLE_);
}

// --- GetRegPath ---

TEST_F(Module1Test, GetRegPathReadsTheWideTextOfPathsOnlyAndClosesTheKey) {
  for (const GetRegPathCase& c : GetRegPathCases()) {
    SCOPED_TRACE(c.what);
    StandinRegistry fresh;
    Module1 reader(fresh, text);
    fresh.createKey(HKEY_CURRENT_USER_, kKey);
    if (c.stored) fresh.setWideValue(HKEY_CURRENT_USER_, kKey, "Recent", c.type, c.data);

    EXPECT_EQ(reader.GetRegPath(HKEY_CURRENT_USER_, kKeyW, L"Recent", c.defaultValue), c.expected);
    EXPECT_EQ(fresh.openKeyCount(), 0);
    EXPECT_EQ(fresh.callCount(Op::CloseKey), 1) << "closed whatever the query returned";
    EXPECT_EQ(fresh.callCount(Op::QueryValue), 0) << "nothing is read in the code page";
  }
}

TEST_F(Module1Test, GetRegPathReadsAValueWrittenInTheCodePageAsItsCharacters) {
  // The literal is split because a hex escape takes in every hex digit that follows: the c and e
  // of cent would become part of \x80.
  registry.setString(HKEY_CURRENT_USER_, kKey, "Recent",
                     "C:\\Caf\xe9\\R\x80"
                     "cent");
  EXPECT_EQ(module.GetRegPath(HKEY_CURRENT_USER_, kKeyW, L"Recent", L"d"), L"C:\\Caf\u00e9\\R\u20accent");
}

TEST_F(Module1Test, GetRegPathOpensTheKeyItselfWithFullAccessAndAsksForTheWholeValueOnlyWhenItIsLong) {
  registry.setWideString(HKEY_CURRENT_USER_, kKey, "Short", L"C:\\a");
  // The first string takes 5 units with its terminator and the second 201, so the value is 206
  // units or 412 bytes, too long for the first buffer of 256. The path in the result ends at the
  // first terminator.
  registry.setWideValue(HKEY_CURRENT_USER_, kKey, "Long", REG_SZ_,
                        Joined(Utf16Z(L"C:\\b"), Utf16Z(std::wstring(200, L'x'))));
  EXPECT_EQ(module.GetRegPath(HKEY_CURRENT_USER_, kKeyW, L"Short", L"d"), L"C:\\a");
  EXPECT_EQ(module.GetRegPath(HKEY_CURRENT_USER_, kKeyW, L"Long", L"d"), L"C:\\b");

  std::vector<std::string> seen;
  for (const auto& call : registry.calls()) {
    if (call.op == Op::OpenKeyEx) {
      EXPECT_EQ(call.access, KEY_ALL_ACCESS_);
      EXPECT_EQ(call.options, REG_OPTION_OPEN_LINK_);
      seen.push_back("open");
    } else if (call.op == Op::QueryValueW) {
      seen.push_back(call.name + " " + std::to_string(call.size.value_or(0)) + " -> " + std::to_string(call.result));
    } else {
      seen.push_back(call.op == Op::CloseKey ? "close" : "other");
    }
  }
  // Short needs 10 bytes and fits into 256 at once. Long gets 234, ERROR_MORE_DATA, and is asked
  // for again with the 412 bytes it needs, before the key is closed.
  EXPECT_EQ(seen, (std::vector<std::string>{"open", "Short 256 -> 0", "close", "open", "Long 256 -> 234",
                                            "Long 412 -> 0", "close"}));
}

TEST_F(Module1Test, GetRegPathGivesTheDefaultWhenTheKeyOrTheReadFails) {
  const struct {
    const char* what;
    bool stored;
    void (*arrange)(StandinRegistry&);
    int closes;
  } cases[] = {
      {"missing key", false, [](StandinRegistry&) {}, 0},
      {"key that may be read but not written", true,
       [](StandinRegistry& r) { r.refuseFullAccess(HKEY_CURRENT_USER_, kKey); }, 0},
      {"open fails for another reason", true,
       [](StandinRegistry& r) { r.failNext(Op::OpenKeyEx, 1450 /*ERROR_NO_SYSTEM_RESOURCES*/); }, 0},
      {"the read fails", true, [](StandinRegistry& r) { r.failNext(Op::QueryValueW, ERROR_ACCESS_DENIED_); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandinRegistry fresh;
    Module1 reader(fresh, text);
    // Storing a value creates its key as well, so the missing-key case has to skip this step.
    if (c.stored) fresh.setWideString(HKEY_CURRENT_USER_, kKey, "Recent", L"C:\\r");
    c.arrange(fresh);
    EXPECT_EQ(reader.GetRegPath(HKEY_CURRENT_USER_, kKeyW, L"Recent", L"x"), L"x");
    EXPECT_EQ(fresh.callCount(Op::CloseKey), c.closes);
    EXPECT_EQ(fresh.openKeyCount(), 0);
  }
}

// A value that another program makes longer each time it is asked for its size.
class GrowingValue : public StandinRegistry {
 public:
  // The first grow() stores the initial value and counts as one growth: with growths 2, one is
  // left for later queries. Both fields are initialised before the body runs, so grow() may use
  // them.
  explicit GrowingValue(int growths) : growths_(growths) { grow(); }
  LONG RegQueryValueExW(RegKey key, const std::wstring& valueName, DWORD* type, std::uint8_t* data,
                        DWORD* cbData) override {
    // The base answers first, so the caller learns the size the value had before it grew. A retry
    // with exactly that size is too small again.
    const LONG rc = StandinRegistry::RegQueryValueExW(key, valueName, type, data, cbData);
    if (rc == ERROR_MORE_DATA_ && growths_ > 0) grow();
    return rc;
  }

 private:
  void grow() {
    --growths_;
    length_ += 200;
    // The path stays in front and just the padding behind its terminator gets longer, so the
    // expected result does not change with growth.
    setWideValue(HKEY_CURRENT_USER_, kKey, "Recent", REG_SZ_,
                 Joined(Utf16Z(L"C:\\grown"), Utf16Z(std::wstring(length_, L'x'))));
  }
  int growths_;
  std::size_t length_ = 0;
};

TEST_F(Module1Test, GetRegPathAsksAgainForAValueThatGrewAndGivesUpOnOneThatKeepsGrowing) {
  // With 2, the value has 420 bytes at first. The 256-byte try fails and it grows to 820, the
  // 420-byte try fails with no growth left, and the 820-byte try reads it. With 20, it outgrows
  // each retry until the reader stops and returns the default.
  for (const auto& [growths, expected] : {std::pair{2, L"C:\\grown"}, std::pair{20, L"d"}}) {
    SCOPED_TRACE(growths);
    GrowingValue growing(growths);
    Module1 reader(growing, text);
    EXPECT_EQ(reader.GetRegPath(HKEY_CURRENT_USER_, kKeyW, L"Recent", L"d"), expected);
    EXPECT_LE(growing.callCount(Op::QueryValueW), 4) << "a few tries, not an endless loop";
    EXPECT_EQ(growing.openKeyCount(), 0);
  }
}

// --- keys that are registry links ---

constexpr const char* kCanary = "Software\\Vendor\\Precious";

// The list's key made a link to the canary key.
struct LinkedList {
  StandinRegistry registry;
  Latin1Text text;
  Module1 module{registry, text};

  LinkedList() {
    registry.setString(HKEY_CURRENT_USER_, kCanary, "0", "zero");
    registry.setString(HKEY_CURRENT_USER_, kCanary, "1", "one");
    registry.makeLink(HKEY_CURRENT_USER_, kKey, StandinRegistry::keyObjectName(HKEY_CURRENT_USER_, kCanary));
  }
  // Opened the ordinary way, the link still leads to the canary.
  bool stillLeadsToTheCanary() {
    ScopedRegKey key(registry);
    // No option is passed, so the open follows the link to the canary. The scoped key must release
    // the handle on return, as the caller then expects no open keys.
    if (registry.RegOpenKeyExA(HKEY_CURRENT_USER_, kKey, 0, KEY_READ_, key.put()) != ERROR_SUCCESS_) return false;
    // Null pointers ask just whether the value exists. Value 1 is the one to look for because each
    // link case must leave it in place.
    return registry.RegQueryValueExA(key.get(), "1", nullptr, nullptr, nullptr) == ERROR_SUCCESS_;
  }
};

TEST(Module1Links, NothingIsReadOrDeletedThroughALinkNorInIt) {
  for (const LinkCase& c : LinkCases()) {
    SCOPED_TRACE(c.what);
    LinkedList fixture;
    const std::wstring key = c.onLink ? kKeyW : L"Software\\Vendor\\Precious";
    EXPECT_EQ(MakeLinkCall(fixture.module, HKEY_CURRENT_USER_, key, c), c.read);
    EXPECT_EQ(fixture.registry.valueNames(HKEY_CURRENT_USER_, kCanary), c.canaryLeft);
    EXPECT_EQ(fixture.registry.stringValue(HKEY_CURRENT_USER_, kCanary, "1"), "one");
    EXPECT_TRUE(fixture.stillLeadsToTheCanary());
    EXPECT_EQ(fixture.registry.openKeyCount(), 0);
  }
}

TEST(Module1Links, EveryCallOpensTheKeyItselfWithFullAccess) {
  LinkedList fixture;
  fixture.module.GetRegString(HKEY_CURRENT_USER_, kKeyW, L"0", L"");
  fixture.module.GetRegPath(HKEY_CURRENT_USER_, kKeyW, L"0", L"");
  fixture.module.DeleteRegValue(HKEY_CURRENT_USER_, kKeyW, L"0");
  int opens = 0;
  for (const auto& call : fixture.registry.calls()) {
    if (call.op != Op::OpenKeyEx) continue;
    // The count keeps the test from passing on a log without opens; it must end at three, one for
    // each method called above.
    ++opens;
    EXPECT_EQ(call.options, REG_OPTION_OPEN_LINK_);
    EXPECT_EQ(call.access, KEY_ALL_ACCESS_);
  }
  EXPECT_EQ(opens, 3);
}

TEST(Module1Links, AValueOfTheLinkTypeInAKeyThatIsNoLinkIsReadAsBefore) {
  // The system lets any key hold REG_LINK values; only a key made as a link leads elsewhere.
  StandinRegistry registry;
  Latin1Text text;
  Module1 module(registry, text);
  registry.setString(HKEY_CURRENT_USER_, kKey, "File1", "C:\\a.txt");
  registry.setValue(HKEY_CURRENT_USER_, kKey, "Other", REG_LINK_, {'a', 'b', 0});
  EXPECT_EQ(module.GetRegString(HKEY_CURRENT_USER_, kKeyW, L"Other", L"d"), L"ab");
  EXPECT_EQ(module.GetRegString(HKEY_CURRENT_USER_, kKeyW, L"File1", L"d"), L"C:\\a.txt");

  // Holding a REG_LINK "SymbolicLinkValue" is what a link looks like when opened as it is: refused.
  registry.setValue(HKEY_CURRENT_USER_, kKey, "SymbolicLinkValue", REG_LINK_, {'a', 0, 'b', 0});
  // Other still holds ab from above, so the default shows that the whole key is refused once it
  // carries the marker value.
  EXPECT_EQ(module.GetRegString(HKEY_CURRENT_USER_, kKeyW, L"Other", L"d"), L"d");
  // A delete of the marker itself is refused too, while File1 in the same key can still go: the
  // key is looked at for names that may be the marker's.
  module.DeleteRegValue(HKEY_CURRENT_USER_, kKeyW, L"SymbolicLinkValue");
  EXPECT_TRUE(registry.value(HKEY_CURRENT_USER_, kKey, "SymbolicLinkValue"));
  module.DeleteRegValue(HKEY_CURRENT_USER_, kKeyW, L"File1");
  EXPECT_FALSE(registry.value(HKEY_CURRENT_USER_, kKey, "File1"));
  EXPECT_EQ(registry.openKeyCount(), 0);
}

TEST(Module1Links, OnlyANameThatMayBeTheLinkValuesCostsALookAtTheKey) {
  // The list cleaners delete thousands of names: each stays one open, one delete, one close.
  const struct {
    const wchar_t* name;
    // The number of code-page queries the delete makes first. A name one letter short costs none;
    // a change of case, or a letter outside ASCII in place of an i, costs one.
    int queries;
  } cases[] = {{L"File1", 0},
               {L"MRUList", 0},
               {L"SymbolicLinkValu", 0},
               {L"SymbolicLinkValue", 1},
               {L"sYMBOLIClINKvALUE", 1},
               {L"Symbol\u00efcLinkValue", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    StandinRegistry registry;
    Latin1Text text;
    Module1 module(registry, text);
    registry.setString(HKEY_CURRENT_USER_, kKey, "File1", "C:\\a.txt");
    module.DeleteRegValue(HKEY_CURRENT_USER_, kKeyW, c.name);
    EXPECT_EQ(registry.callCount(Op::QueryValue), c.queries);
    EXPECT_EQ(registry.callCount(Op::DeleteValue), 1);
  }
}

}  // namespace
}  // namespace tv

// GetRegString and DeleteRegValue on the stand-in registry.
#include "registry/module1.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/standin/registry_standin.h"
#include "tests/registry/get_reg_string_cases.h"
#include "tests/registry/latin1_text.h"

namespace tv {
namespace {

using Op = StandinRegistry::Op;
// Pins down the results of GetRegString and DeleteRegValue and the registry calls they make. A
// test fills a StandinRegistry under narrow names, calls Module1 with the wide form of the same
// names, then checks the outcome, the log of calls and the count of open keys. Table-driven tests
// build a new registry and Module1 for each row, since stored values, log and counts would
// otherwise carry over. kKey and kKeyW must go on naming the same key.
constexpr const char* kKey = "Software\\Vendor\\Program\\Recent File List";
constexpr const wchar_t* kKeyW = L"Software\\Vendor\\Program\\Recent File List";

struct Module1Test : ::testing::Test {
  StandinRegistry registry;
  Latin1Text text;
  Module1 module{registry, text};

  std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }
};

TEST_F(Module1Test, GetRegStringReadsEveryKindOfValueAndClosesTheKey) {
  for (const GetRegStringCase& c : GetRegStringCases()) {
    SCOPED_TRACE(c.what);
    StandinRegistry fresh;
    Module1 reader(fresh, text);
    // The key is made even for a row that stores no value, so that the open succeeds and the
    // single CloseKey expected below holds for that row too.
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
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].op, Op::OpenKeyEx);
  EXPECT_EQ(calls[0].key, HKEY_CURRENT_USER_);
  EXPECT_EQ(calls[0].name, kKey);
  EXPECT_EQ(calls[0].access, 0xF003Fu);
  EXPECT_EQ(calls[1].op, Op::QueryValue);
  EXPECT_EQ(calls[1].name, "File1");
  EXPECT_EQ(calls[1].type, std::optional<DWORD>(REG_SZ_));
  EXPECT_EQ(calls[1].size, std::optional<DWORD>(128));
  // The log holds the buffer as it went into the query, all zeros. What came back would begin with
  // the stored path.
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
         // The value is there to be read, so the default can come only from the refused open.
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
    EXPECT_EQ(reader.GetRegString(HKEY_CURRENT_USER_, kKeyW, L"File1", L"x"), L"x");
    // A failed open ends the read before any query. DeleteRegValue differs: it still issues its
    // delete.
    EXPECT_EQ(fresh.callCount(Op::QueryValue), 0);
    EXPECT_EQ(fresh.callCount(Op::CloseKey), 0);
    EXPECT_EQ(fresh.openKeyCount(), 0);
  }
}

TEST_F(Module1Test, GetRegStringGivesTheDefaultWhenTheQueryFailsAndStillCloses) {
  registry.setString(HKEY_CURRENT_USER_, kKey, "File1", "C:\\a.txt");
  // failNext is used up by one query, which lets the second read below succeed. The close count
  // has to be checked before that read, which closes the key once more.
  registry.failNext(Op::QueryValue, ERROR_ACCESS_DENIED_);
  EXPECT_EQ(module.GetRegString(HKEY_CURRENT_USER_, kKeyW, L"File1", L"fallback"), L"fallback");
  EXPECT_EQ(registry.callCount(Op::CloseKey), 1);
  EXPECT_EQ(registry.openKeyCount(), 0);
  // The next read works again: no state survives a call.
  EXPECT_EQ(module.GetRegString(HKEY_CURRENT_USER_, kKeyW, L"File1", L"fallback"), L"C:\\a.txt");
}

TEST_F(Module1Test, NamesPassThroughTheAnsiConversion) {
  // Latin1Text turns U+00E9 and U+00EA into these same single bytes, so the wide names find what
  // was stored under the narrow ones. The escape \xea ends at the "t" because that is no hex
  // digit; a letter from a to f there would be taken into it.
  registry.setString(HKEY_CURRENT_USER_, "Software\\Caf\xe9", "Fen\xeatre", "ok");
  EXPECT_EQ(module.GetRegString(HKEY_CURRENT_USER_, L"Software\\Caf\u00e9", L"Fen\u00eatre", L""), L"ok");
  module.DeleteRegValue(HKEY_CURRENT_USER_, L"Software\\Caf\u00e9", L"Fen\u00eatre");
  EXPECT_EQ(registry.value(HKEY_CURRENT_USER_, "Software\\Caf\xe9", "Fen\xeatre"), std::nullopt);
}

TEST_F(Module1Test, DeleteRegValueRemovesOnlyThatValue) {
  registry.setString(HKEY_CURRENT_USER_, kKey, "File1", "C:\\a.txt");
  registry.setString(HKEY_CURRENT_USER_, kKey, "File2", "C:\\b.txt");
  registry.createKey(HKEY_CURRENT_USER_, std::string(kKey) + "\\Sub");

  // Key and value are spelled in another case than they were stored in; the delete must find them
  // all the same.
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
      {"key that may be read but not written", L"Software\\Vendor\\Program\\Recent File List", L"File1",
       true, 0},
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
    // The delete is issued in every row, even where the open failed; only the close depends on the
    // open. The missing key therefore gives one DeleteValue and no CloseKey.
    EXPECT_EQ(fresh.callCount(Op::DeleteValue), 1);
    EXPECT_EQ(fresh.callCount(Op::CloseKey), c.closes);
  }
}

TEST_F(Module1Test, DeleteRegValueAfterAFailedOpenDeletesOnHandleZeroAndClosesNothing) {
  module.DeleteRegValue(HKEY_CURRENT_USER_, L"Software\\Missing", L"File1");
  const auto& calls = registry.calls();
  // Two entries, the failed open and the delete: a close of the zero handle would be a third.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].op, Op::DeleteValue);
  EXPECT_EQ(calls[1].key, RegKey{});
  EXPECT_EQ(calls[1].result, ERROR_INVALID_HANDLE_);
}

}  // namespace
}  // namespace tv

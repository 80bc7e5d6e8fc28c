// SetStartupEntry and RemoveStartupEntry on the stand-in registry.
#include "registry/startup_entry.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "platform/failure_report.h"
#include "platform/standin/registry_standin.h"
#include "tests/platform/failure_recorder.h"
#include "tests/registry/latin1_text.h"

namespace tv {
namespace {

using Op = StandinRegistry::Op;
constexpr const char* kRun = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// Converts like Latin1Text, but throws on a text holding `poison`.
class ThrowingText : public Latin1Text {
 public:
  std::wstring poison;
  std::string ToAnsi(const std::wstring& text) override {
    // An empty poison means that nothing throws. The check is needed because find() reports an
    // empty string at position 0 of any text, so without it each conversion would throw.
    if (!poison.empty() && text.find(poison) != std::wstring::npos) throw std::runtime_error("bad text");
    return Latin1Text::ToAnsi(text);
  }
};

// A registry with an empty Run key under both roots, and the module on it.
struct RunKeys {
  StandinRegistry registry;
  ThrowingText text;
  Module2 module{registry, text};

  // Both keys exist from the start, so an entry written under the wrong root is stored and can be
  // seen, instead of failing at the open.
  RunKeys() {
    registry.createKey(HKEY_CURRENT_USER_, kRun);
    registry.createKey(HKEY_LOCAL_MACHINE_, kRun);
  }
  std::optional<StandinRegistry::Value> entry(RegKey root = HKEY_CURRENT_USER_) {
    return registry.value(root, kRun, "Tolvane");
  }
  std::string snapshot() {
    std::ostringstream out;
    registry.save(out);
    return out.str();
  }
  static StandinRegistry::Value sz(const std::string& s) {
    StandinRegistry::Value v{REG_SZ_, {s.begin(), s.end()}};
    // The range copied above leaves out the terminator, which the stored value has: a text of 2
    // characters is compared as 3 bytes.
    v.data.push_back(0);
    return v;
  }
};

// Tests use the inherited members directly. Some table tests build a separate RunKeys per case
// instead, so armed failures and recorded calls do not reach the next case.
struct Module2Test : RunKeys, ::testing::Test {};

TEST_F(Module2Test, SetWritesTheDataExactlyAsPassedWithItsTerminator) {
  const struct {
    const wchar_t* data;
    std::string stored;
  } cases[] = {
      {L"\"C:\\Program Files\\Tolvane\\tolvane.exe\"", "\"C:\\Program Files\\Tolvane\\tolvane.exe\""},
      {L"C:\\Program Files\\Tolvane\\tolvane.exe", "C:\\Program Files\\Tolvane\\tolvane.exe"},
      {L"C:\\Caf\u00e9\\t.exe", "C:\\Caf\xe9\\t.exe"},
      {L"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Drops the calls of the earlier cases, so that index 1 below is this case's write, right
    // after its open.
    registry.clearCalls();
    EXPECT_EQ(module.SetStartupEntry(kFalse, c.data, L"Tolvane"), kTrue);
    EXPECT_EQ(entry(), sz(c.stored));
    ASSERT_EQ(registry.callCount(Op::SetValue), 1);
    const auto& set = registry.calls()[1];
    // An empty text is written as 1 byte. The path with the accented letter has 13 characters, one
    // byte for each in this code page, and is written as 14.
    EXPECT_EQ(set.size, std::optional<DWORD>(c.stored.size() + 1)) << "n bytes are written as n + 1";
    EXPECT_EQ(set.type, std::optional<DWORD>(REG_SZ_));
    EXPECT_EQ(registry.openKeyCount(), 0);
  }
}

TEST_F(Module2Test, OpensTheRunKeyWithTheOldCallAndClosesIt) {
  module.SetStartupEntry(kFalse, L"\"C:\\t.exe\"", L"Tolvane");
  const auto& calls = registry.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].op, Op::OpenKey);
  EXPECT_EQ(calls[0].key, HKEY_CURRENT_USER_);
  EXPECT_EQ(calls[0].name, kRun);
  EXPECT_EQ(calls[1].op, Op::SetValue);
  EXPECT_EQ(calls[1].name, "Tolvane");
  EXPECT_EQ(calls[2].op, Op::CloseKey);
  EXPECT_EQ(calls[2].key, calls[1].key);
}

TEST_F(Module2Test, SettingTwiceReplacesTheData) {
  EXPECT_EQ(module.SetStartupEntry(kFalse, L"\"C:\\old.exe\"", L"Tolvane"), kTrue);
  EXPECT_EQ(module.SetStartupEntry(kFalse, L"\"C:\\new.exe\"", L"Tolvane"), kTrue);
  EXPECT_EQ(entry(), sz("\"C:\\new.exe\""));
  EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, kRun), std::vector<std::string>{"Tolvane"});
}

TEST_F(Module2Test, ANonZeroRootFlagSelectsTheMachineKey) {
  // kTrue and a plain 1 must choose the same root, so the choice rests on the flag being nonzero
  // and not on one value.
  for (TruthValue flag : {kTrue, TruthValue{1}}) {
    SCOPED_TRACE(flag);
    EXPECT_EQ(module.SetStartupEntry(flag, L"\"C:\\t.exe\"", L"Tolvane"), kTrue);
    EXPECT_EQ(entry(HKEY_LOCAL_MACHINE_), sz("\"C:\\t.exe\""));
    EXPECT_EQ(entry(HKEY_CURRENT_USER_), std::nullopt);
    EXPECT_EQ(module.RemoveStartupEntry(flag, L"Tolvane"), kTrue);
    EXPECT_EQ(entry(HKEY_LOCAL_MACHINE_), std::nullopt);
  }
}

TEST_F(Module2Test, RemoveDeletesOnceAndLeavesOtherEntries) {
  registry.setString(HKEY_CURRENT_USER_, kRun, "Other", "other.exe");
  ASSERT_EQ(module.SetStartupEntry(kFalse, L"\"C:\\t.exe\"", L"Tolvane"), kTrue);

  EXPECT_EQ(module.RemoveStartupEntry(kFalse, L"Tolvane"), kTrue);
  EXPECT_EQ(entry(), std::nullopt);
  EXPECT_EQ(module.RemoveStartupEntry(kFalse, L"Tolvane"), kFalse) << "nothing left to delete";
  EXPECT_EQ(registry.stringValue(HKEY_CURRENT_USER_, kRun, "Other"), "other.exe");
  EXPECT_EQ(registry.openKeyCount(), 0);
}

TEST_F(Module2Test, WhenTheRunKeyCannotBeOpenedNothingChanges) {
  const struct {
    const char* what;
    TruthValue flag;
    void (*arrange)(StandinRegistry&);
  } cases[] = {
      {"no Run key under the user", kFalse, [](StandinRegistry& r) { r.deleteKey(HKEY_CURRENT_USER_, kRun); }},
      {"open refused", kFalse, [](StandinRegistry& r) { r.failNext(Op::OpenKey, ERROR_ACCESS_DENIED_, 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunKeys t;
    c.arrange(t.registry);
    // Taken after the arrangement, because one case removes the Run key itself.
    const std::string before = t.snapshot();
    // This call and the removal below open the key once each, which is why the refused open is
    // armed for two failures.
    EXPECT_EQ(t.module.SetStartupEntry(c.flag, L"\"C:\\t.exe\"", L"Tolvane"), kFalse);
    EXPECT_EQ(t.module.RemoveStartupEntry(c.flag, L"Tolvane"), kFalse);
    EXPECT_EQ(t.snapshot(), before) << "the Run key is never created";
    EXPECT_EQ(t.registry.callCount(Op::CloseKey), 0);
    EXPECT_EQ(t.registry.openKeyCount(), 0);
  }
}

TEST_F(Module2Test, AFailedWriteOrDeleteIsFalseAndTheKeyIsClosedAllTheSame) {
  const struct {
    const char* what;
    void (*arrange)(RunKeys&);
    TruthValue flag;
    bool remove;
  } cases[] = {
      {"write fails", [](RunKeys& t) { t.registry.failNext(Op::SetValue, 1013 /*ERROR_CANTWRITE*/); }, kFalse, false},
      // RegOpenKeyA asks for what is allowed: a machine key the user may only
      // read opens, and the write is refused.
      {"machine key the user may only read", [](RunKeys& t) { t.registry.refuseFullAccess(HKEY_LOCAL_MACHINE_, kRun); },
       kTrue, false},
      {"delete fails", [](RunKeys& t) { t.registry.failNext(Op::DeleteValue, ERROR_ACCESS_DENIED_); }, kFalse, true},
      {"the data cannot be converted", [](RunKeys& t) { t.text.poison = L"t.exe"; }, kFalse, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunKeys t;
    // Both roots get an old entry, whichever one the case uses. The failed delete thus has
    // something to delete, and the comparison shows that a failed write leaves the old data
    // standing.
    t.registry.setString(HKEY_CURRENT_USER_, kRun, "Tolvane", "\"C:\\old.exe\"");
    t.registry.setString(HKEY_LOCAL_MACHINE_, kRun, "Tolvane", "\"C:\\old.exe\"");
    c.arrange(t);
    const std::string before = t.snapshot();
    const TruthValue result = c.remove ? t.module.RemoveStartupEntry(c.flag, L"Tolvane")
                                       : t.module.SetStartupEntry(c.flag, L"\"C:\\t.exe\"", L"Tolvane");
    EXPECT_EQ(result, kFalse);
    EXPECT_EQ(t.snapshot(), before) << "written whole or not at all";
    // One close means the key was open when the step failed. That holds for the conversion as
    // well: t.exe occurs in the data but not in the path or the name, so it throws with the key
    // already open.
    EXPECT_EQ(t.registry.callCount(Op::CloseKey), 1);
    EXPECT_EQ(t.registry.openKeyCount(), 0);
  }
}

TEST_F(Module2Test, AFailedCloseMakesTheResultFalse) {
  // Success needs the close to succeed too, so a false result does not mean that the registry is
  // unchanged. The armed failure hits one call and is set again before the removal.
  registry.failNext(Op::CloseKey, ERROR_INVALID_HANDLE_);
  EXPECT_EQ(module.SetStartupEntry(kFalse, L"\"C:\\t.exe\"", L"Tolvane"), kFalse);
  EXPECT_EQ(entry(), sz("\"C:\\t.exe\"")) << "the write itself went through";

  registry.failNext(Op::CloseKey, ERROR_INVALID_HANDLE_);
  EXPECT_EQ(module.RemoveStartupEntry(kFalse, L"Tolvane"), kFalse);
  EXPECT_EQ(entry(), std::nullopt);
}

TEST_F(Module2Test, AnExceptionCaughtOnTheWayIsReportedOnceUnderTheOperation) {
  const struct {
    const char* what;
    // The poison picks the conversion that throws, as each text occurs in just one of the strings
    // involved: t.exe in the data, Run in the key's path, Tolvane in the value's name.
    const wchar_t* poison;
    bool remove;
    const char* operation;
  } cases[] = {
      {"set, the data", L"t.exe", false, "SetStartupEntry"},
      {"set, the key's path", L"Run", false, "SetStartupEntry"},
      {"remove, the value's name", L"Tolvane", true, "RemoveStartupEntry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunKeys t;
    t.text.poison = c.poison;
    FailureRecorder recorder;
    const TruthValue result = c.remove ? t.module.RemoveStartupEntry(kFalse, L"Tolvane")
                                       : t.module.SetStartupEntry(kFalse, L"\"C:\\t.exe\"", L"Tolvane");
    EXPECT_EQ(result, kFalse);
    // Comparing the whole list checks that there is exactly one report. Its text is the message of
    // the exception, where a failed registry call is reported with the key's path.
    EXPECT_EQ(recorder.entries(), (std::vector<ReportedFailure>{{c.operation, kErrorExceptionCaught, L"bad text"}}));
    EXPECT_EQ(t.registry.openKeyCount(), 0);
  }
}

// The window's close ignores the result: each failure is also reported, with
// the error of the call that failed.
TEST_F(Module2Test, EachFailureIsReportedWithItsError) {
  FailureRecorder recorder;
  // An armed failure is used up by the next matching call: the first entry fails at its close, the
  // second at its write. The removal needs none, as there is no value named Missing.
  registry.failNext(Op::CloseKey, ERROR_INVALID_HANDLE_);
  EXPECT_EQ(module.SetStartupEntry(kFalse, L"\"C:\\t.exe\"", L"Tolvane"), kFalse);
  registry.failNext(Op::SetValue, ERROR_ACCESS_DENIED_);
  EXPECT_EQ(module.SetStartupEntry(kFalse, L"\"C:\\t.exe\"", L"Tolvane"), kFalse);
  EXPECT_EQ(module.RemoveStartupEntry(kFalse, L"Missing"), kFalse);
  // A success adds no report, so four calls leave three entries.
  EXPECT_EQ(module.SetStartupEntry(kFalse, L"\"C:\\t.exe\"", L"Tolvane"), kTrue);
  const std::wstring key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
  EXPECT_EQ(recorder.entries(), (std::vector<ReportedFailure>{
                                    {"SetStartupEntry", ERROR_INVALID_HANDLE_, key},
                                    {"SetStartupEntry", ERROR_ACCESS_DENIED_, key},
                                    {"RemoveStartupEntry", ERROR_FILE_NOT_FOUND_, key},
                                }));
}

TEST_F(Module2Test, DataTheCodePageCannotHoldIsNotWrittenAtAll) {
  registry.setString(HKEY_CURRENT_USER_, kRun, "Tolvane", "\"C:\\old.exe\"");
  // Neither the Cyrillic letters nor the Chinese one have a byte in Latin-1. The call must fail
  // instead of storing substitutes, which would spell a different path.
  for (const wchar_t* data : {L"\"C:\\\u041f\u0440\u0438\\tolvane.exe\"", L"\"C:\\\u4e2d\\t.exe\""}) {
    EXPECT_EQ(module.SetStartupEntry(kFalse, data, L"Tolvane"), kFalse);
    EXPECT_EQ(entry(), sz("\"C:\\old.exe\"")) << "the earlier entry stays as it was";
    EXPECT_EQ(registry.openKeyCount(), 0);
  }
  // U+00E9 fits into one byte, 0xE9, so characters outside ASCII are not refused as such.
  EXPECT_EQ(module.SetStartupEntry(kFalse, L"\"C:\\caf\u00e9\\t.exe\"", L"Tolvane"), kTrue);
  EXPECT_EQ(entry(), sz("\"C:\\caf\xe9\\t.exe\""));
}

}  // namespace
}  // namespace tv

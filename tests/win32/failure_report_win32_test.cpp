// The real program's failure callback: each failure the program goes past
// leaves one line in the debugger's output.
#include "platform/win32/failure_report_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/failure_report.h"
#include "platform/registry.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/text_win32.h"
#include "registry/startup_entry.h"
#include "tests/win32/debug_output_capture.h"

namespace tv {
namespace {

// The callback WinMain installs, for the test's length.
class DebuggerCallback {
 public:
  // Setting a callback hands back the one before it, which the destructor puts back, so nested
  // uses must end in reverse order.
  DebuggerCallback() : previous_(setFailureCallback(SendFailureToDebugger)) {}
  ~DebuggerCallback() { setFailureCallback(std::move(previous_)); }
  DebuggerCallback(const DebuggerCallback&) = delete;
  DebuggerCallback& operator=(const DebuggerCallback&) = delete;

 private:
  FailureCallback previous_;
};

// The subject is optional: an empty one ends the line after the error number, any other follows a
// colon.
TEST(FailureReportWin32, AReportedFailureIsOneLineForTheDebugger) {
  const struct {
    const char* operation;
    std::uint32_t error;
    const wchar_t* subject;
    const wchar_t* line;
  } cases[] = {
      {"RegCloseKey", 6, L"", L"Tolvane: RegCloseKey failed (error 6)\n"},
      {"DeleteUrlCacheEntryA", 32, L"https://example.com/\u00e9",
       L"Tolvane: DeleteUrlCacheEntryA failed (error 32): https://example.com/\u00e9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    DebuggerCallback installed;
    // Made anew for each case, since its constructor clears the strings of the case before.
    DebugOutputCapture capture;
    reportIgnoredFailure(c.operation, c.error, c.subject);
    ASSERT_FALSE(capture.sent().empty());
    // Only the first string is compared, because a wide one may arrive a second time as its ANSI
    // copy.
    EXPECT_EQ(capture.sent().front(), c.line);
  }
}

// The counterpart of the test above: the same report with only the capture in place must not reach
// the debugger.
TEST(FailureReportWin32, NothingIsSentWithoutTheCallback) {
  DebugOutputCapture capture;
  reportIgnoredFailure("RegCloseKey", 6, L"quiet");
  EXPECT_FALSE(capture.anyContains(L"quiet"));
}

TEST(FailureReportWin32, AKeyThatNoLongerClosesWhenItsGuardGoesIsTold) {
  Win32Registry registry;
  DebuggerCallback installed;
  DebugOutputCapture capture;
  {
    // The inner scope destroys the guard while the callback and the capture are still there to see
    // its failed close.
    ScopedRegKey key(registry);
    ASSERT_EQ(registry.RegOpenKeyA(HKEY_CURRENT_USER_, "Software", key.put()), ERROR_SUCCESS_);
    // Closed behind the guard's back, so the guard's own close fails.
    ASSERT_EQ(::RegCloseKey(ToHkey(key.get())), ERROR_SUCCESS);
  }
  EXPECT_TRUE(capture.anyContains(L"Tolvane: RegCloseKey failed (error 6)"));
}

// Converts as the system does, but throws on the Run key's path.
class ThrowingText : public Win32Text {
 public:
  // Only a text holding that path throws, so the module's other conversions still work and the
  // failure comes from inside its work on the Run key.
  std::string ToAnsi(const std::wstring& text) override {
    if (text.find(L"CurrentVersion\\Run") != std::wstring::npos) throw std::runtime_error("no conversion");
    return Win32Text::ToAnsi(text);
  }
};

TEST(FailureReportWin32, TheStartupEntryTellsTheExceptionItSwallowed) {
  Win32Registry registry;
  ThrowingText text;
  Module2 module(registry, text);
  DebuggerCallback installed;
  DebugOutputCapture capture;
  // The exception must not leave the call: the caller sees only kFalse, and its message is found
  // in the debugger's line, in the subject's place.
  EXPECT_EQ(module.RemoveStartupEntry(kFalse, L"Tolvane"), kFalse);
  EXPECT_TRUE(capture.anyContains(L"Tolvane: RemoveStartupEntry failed (error 3765269347): no conversion"));
}

}  // namespace
}  // namespace tv

// Failures the program goes past are told to the installed callback: the
// recorder's nesting, caught exceptions, and the guards' own closes.
#include "platform/failure_report.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/registry.h"
#include "platform/scoped_handle.h"
#include "platform/standin/registry_standin.h"
#include "tests/platform/failure_recorder.h"

namespace tv {
namespace {

// Reports failures directly, from catch blocks and through the destructors of handle guards, then
// compares what a FailureRecorder collected, in order. The installed callback outlives a single
// test, so each test must leave it as it found it; this one checks that it starts and ends empty.
// Guards sit in inner blocks so that their closing reports arrive before the entries are compared.
TEST(FailureReport, EachRecorderSeesWhatIsReportedWhileItIsTheLatestAndPutsBackTheOneBefore) {
  // Installing a callback returns the one it replaces, so passing an empty one both clears the
  // slot and shows what was there.
  ASSERT_FALSE(setFailureCallback({})) << "nothing is installed by default";
  reportIgnoredFailure("Nobody", 1);  // nothing installed: nothing happens
  {
    FailureRecorder outer;
    reportIgnoredFailure("First", 5, L"C:\\a");
    {
      FailureRecorder inner;
      reportIgnoredFailure("Second", 6);
      EXPECT_EQ(inner.entries(), (std::vector<ReportedFailure>{{"Second", 6, L""}}));
    }
    // The inner recorder is gone, so the outer one receives again. It never gets "Second", because
    // a recorder does not pass reports on to the one it displaced.
    reportIgnoredFailure("Third", 7, L"b");
    EXPECT_EQ(outer.entries(), (std::vector<ReportedFailure>{{"First", 5, L"C:\\a"}, {"Third", 7, L"b"}}));
  }
  EXPECT_FALSE(setFailureCallback({})) << "the last recorder put back the empty callback";
}

TEST(FailureReport, ACallbackThatThrowsDoesNotReachTheCaller) {
  int calls = 0;
  FailureCallback previous = setFailureCallback([&](std::string_view, std::uint32_t, std::wstring_view) {
    ++calls;
    throw std::runtime_error("the callback failed");
  });
  // Guards report from their destructors, where an escaping exception would end the process. The
  // count below proves that the callback did run and throw.
  EXPECT_NO_THROW(reportIgnoredFailure("RegCloseKey", 6));
  EXPECT_EQ(calls, 1);
  // The callback refers to the local counter, so it must be taken out before this function
  // returns.
  setFailureCallback(std::move(previous));
}

TEST(FailureReport, ACaughtExceptionIsReportedWithItsTextOrAsNotAStandardOne) {
  FailureRecorder recorder;
  try {
    // A lone 0xE9 byte is not valid UTF-8, yet the report must still carry it, as the character
    // U+00E9.
    throw std::runtime_error("bad text \xe9");
  } catch (...) {
    reportCaughtException("SetStartupEntry");
  }
  try {
    throw 42;
  } catch (...) {
    reportCaughtException("RemoveStartupEntry");
  }
  // Here std::current_exception() is null, and a bare rethrow would call std::terminate.
  reportCaughtException("Outside");  // no exception in flight: nothing to tell
  EXPECT_EQ(recorder.entries(),
            (std::vector<ReportedFailure>{{"SetStartupEntry", kErrorExceptionCaught, L"bad text \u00e9"},
                                          {"RemoveStartupEntry", kErrorExceptionCaught, L"not a std::exception"}}));
}

// An interface whose close answers what a test sets, and the traits of the
// three kinds of close: one that returns its error, one that returns a BOOL
// and leaves the error to GetLastError, one that returns nothing.
struct FakeApi {
  int answer = 0;
  unsigned lastError = 0;
  bool throws = false;
  std::vector<int> closed;
  int close(int handle) {
    // Noted before the throw, so that the list also shows closes that failed.
    closed.push_back(handle);
    if (throws) throw std::runtime_error("close threw");
    return answer;
  }
};
struct ErrorCloseTraits {
  using Api = FakeApi;
  using Handle = int;
  static int close(FakeApi& api, int handle) { return api.close(handle); }
  // The value of a guard that holds no handle, for which no close is made. It differs by kind: -1
  // here, 0 in BoolCloseTraits.
  static constexpr int kNothingHeld = -1;
  static constexpr const char* kCloseOperation = "CloseError";
  static bool failed(int result) { return result != 0; }
};
struct BoolCloseTraits {
  using Api = FakeApi;
  using Handle = int;
  static int close(FakeApi& api, int handle) { return api.close(handle); }
  static constexpr int kNothingHeld = 0;
  static constexpr const char* kCloseOperation = "CloseBool";
  static bool failed(int result) { return result == 0; }
  // Asked for only once failed() has said so: an answer of 0 with lastError 1234 is reported as
  // 1234.
  static unsigned error(FakeApi& api, int) { return api.lastError; }
};
// With no operation name and no failure test, only an exception can be reported, under the general
// name "closing a handle".
struct VoidCloseTraits {
  using Api = FakeApi;
  using Handle = int;
  static void close(FakeApi& api, int handle) { api.close(handle); }
};

TEST(FailureReport, AGuardReportsACloseItMakesWhenGoingThatFailedOrThrew) {
  const struct {
    const char* what;
    int answer;
    bool throws;
    std::vector<ReportedFailure> reported;
  } cases[] = {
      {"close returns its error", 6, false, {{"CloseError", 6, L""}}},
      {"close succeeds", 0, false, {}},
      {"close throws", 0, true, {{"CloseError", kErrorExceptionCaught, L"close threw"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeApi api{c.answer, 0, c.throws, {}};
    FailureRecorder recorder;
    { ScopedHandle<ErrorCloseTraits> guard(api, 3); }
    EXPECT_EQ(api.closed, std::vector<int>{3});
    EXPECT_EQ(recorder.entries(), c.reported);
  }
}

TEST(FailureReport, ABoolCloseReportsTheLastErrorAndAVoidCloseOnlyWhatItThrows) {
  FakeApi api{0, 1234, false, {}};
  FailureRecorder recorder;
  { ScopedHandle<BoolCloseTraits> failing(api, 4); }
  { ScopedHandle<VoidCloseTraits> quiet(api, 5); }
  // Until now the fake answered 0, which the BOOL guard took as a failure and the void guard
  // dropped. Handle 6 is the first whose close throws.
  api.throws = true;
  { ScopedHandle<VoidCloseTraits> throwing(api, 6); }
  EXPECT_EQ(api.closed, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(recorder.entries(),
            (std::vector<ReportedFailure>{{"CloseBool", 1234, L""},
                                          {"closing a handle", kErrorExceptionCaught, L"close threw"}}));
}

TEST(FailureReport, OnlyClosesMadeWhenGoingAreReportedAndAMovedHandleOnce) {
  FakeApi api{6, 0, false, {}};
  FailureRecorder recorder;
  {
    ScopedHandle<ErrorCloseTraits> closedEarly(api, 1);
    // The early close also empties the guard, so handle 1 is not closed again at the end of the
    // block.
    EXPECT_EQ(closedEarly.close(), 6) << "the caller has the failure in hand";
    ScopedHandle<ErrorCloseTraits> empty(api);
    ScopedHandle<ErrorCloseTraits> from(api, 2);
    // Of the four guards only this one still holds a handle when the block ends, so error 6 is
    // reported once, for handle 2.
    ScopedHandle<ErrorCloseTraits> to(std::move(from));
  }
  EXPECT_EQ(api.closed, (std::vector<int>{1, 2})) << "the moved handle is closed once, by its new owner";
  EXPECT_EQ(recorder.entries(), (std::vector<ReportedFailure>{{"CloseError", 6, L""}}));
}

TEST(FailureReport, ARegistryKeyThatWouldNotCloseIsReportedWithTheRegistrysError) {
  StandinRegistry registry;
  registry.createKey(HKEY_CURRENT_USER_, "Software\\Test");
  FailureRecorder recorder;
  {
    ScopedRegKey key(registry);
    ASSERT_EQ(registry.RegOpenKeyA(HKEY_CURRENT_USER_, "Software\\Test", key.put()), ERROR_SUCCESS_);
    // Set after the key has opened, so that the failure meets the close made by the guard's
    // destructor at the end of this block.
    registry.failNext(StandinRegistry::Op::CloseKey, ERROR_INVALID_HANDLE_);
  }
  EXPECT_EQ(recorder.entries(),
            (std::vector<ReportedFailure>{{"RegCloseKey", static_cast<std::uint32_t>(ERROR_INVALID_HANDLE_), L""}}));
}

}  // namespace
}  // namespace tv

// What a caught exception leaves in the debugger's output.
#include "platform/win32/report_caught_exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "tests/win32/debug_output_capture.h"

namespace tv {
namespace {

// Throws each case's exception, reports it from inside the catch block and compares the first
// message captured with the exact text expected.
TEST(ReportCaughtExceptionTest, NamesThePlaceAndWhatWasThrown) {
  const struct {
    const char* name;
    std::function<void()> fail;
    // The long case shows the cut: 39 characters of prefix and 472 of the 2000 x's make 511, with
    // no closing newline.
    std::wstring expected;
  } cases[] = {
      {"std::exception", [] { throw std::runtime_error("disk gone"); },
       L"Tolvane: exception caught in the test: disk gone\n"},
      {"anything else", [] { throw 42; }, L"Tolvane: exception caught in the test: not a std::exception\n"},
      {"long what()", [] { throw std::length_error(std::string(2000, 'x')); },
       L"Tolvane: exception caught in the test: " + std::wstring(472, L'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DebugOutputCapture capture;
    try {
      c.fail();
    } catch (...) {
      ReportCaughtException(L"the test");
    }
    // Stops here if nothing was sent, since front() needs an element.
    ASSERT_FALSE(capture.sent().empty());
    EXPECT_EQ(capture.sent().front(), c.expected);
  }
}

}  // namespace
}  // namespace tv

#include "platform/failure_report.h"

#include <exception>
#include <string>
#include <utility>

namespace tv {
namespace {

FailureCallback& installed() {
  static FailureCallback callback;
  return callback;
}

// what() is narrow text of no stated code page; each byte is kept as the
// character of the same number, so nothing is lost or made up.
std::wstring widened(const char* text) {
  std::wstring wide;
  for (; *text != '\0'; ++text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*text)));
  return wide;
}

}  // namespace

FailureCallback setFailureCallback(FailureCallback callback) { return std::exchange(installed(), std::move(callback)); }

void reportIgnoredFailure(std::string_view operation, std::uint32_t error, std::wstring_view subject) noexcept {
  const FailureCallback& callback = installed();
  if (!callback) return;
  try {
    callback(operation, error, subject);
  } catch (...) {  // reporting never changes what the caller does next
  }
}

void reportCaughtException(std::string_view operation) noexcept {
  try {
    if (std::current_exception() == nullptr) return;
    try {
      throw;
    } catch (const std::exception& e) {
      reportIgnoredFailure(operation, kErrorExceptionCaught, widened(e.what()));
    } catch (...) {
      reportIgnoredFailure(operation, kErrorExceptionCaught, L"not a std::exception");
    }
  } catch (...) {  // widening what() ran out of memory
    reportIgnoredFailure(operation, kErrorExceptionCaught);
  }
}

}  // namespace tv

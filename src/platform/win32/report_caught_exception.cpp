#include "platform/win32/report_caught_exception.h"

#include <windows.h>

#include <exception>
#include <iterator>

namespace tv {
namespace {

// A fixed buffer: reporting must not fail for want of memory.
struct Message {
  wchar_t text[512] = {};
  std::size_t length = 0;

  void add(const wchar_t* part) {
    while (*part != L'\0' && length + 1 < std::size(text)) text[length++] = *part++;
  }
  // what() is narrow text in the ANSI code page; a long one is cut short.
  void addNarrow(const char* part) {
    const std::size_t room = std::size(text) - 1 - length;
    std::size_t bytes = 0;  // a byte gives at most one wide character
    while (bytes < room && part[bytes] != '\0') ++bytes;
    if (bytes == 0) return;
    length += static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, part, static_cast<int>(bytes), text + length, static_cast<int>(room)));
  }
  const wchar_t* terminated() {
    text[length] = L'\0';
    return text;
  }
};

}  // namespace

void ReportCaughtException(const wchar_t* where) noexcept {
  Message message;
  message.add(L"Tolvane: exception caught in ");
  message.add(where);
  try {
    // Rethrowing the exception in flight takes no memory, unlike rethrow_exception.
    if (std::current_exception() != nullptr) throw;
    message.add(L": none in flight");
  } catch (const std::exception& e) {
    message.add(L": ");
    message.addNarrow(e.what());
  } catch (...) {
    message.add(L": not a std::exception");
  }
  message.add(L"\n");
  OutputDebugStringW(message.terminated());
}

}  // namespace tv

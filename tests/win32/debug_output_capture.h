// What the code under test sends to a debugger with OutputDebugString, seen
// in-process: the call raises a printing exception that a vectored handler
// sees first and lets pass on.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tv {

class DebugOutputCapture {
 public:
  DebugOutputCapture() : handler_(AddVectoredExceptionHandler(1, &DebugOutputCapture::handler)) { lines().clear(); }
  ~DebugOutputCapture() { RemoveVectoredExceptionHandler(handler_); }
  DebugOutputCapture(const DebugOutputCapture&) = delete;
  DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

  // Every string sent since the capture began; a wide one may come twice,
  // also as its ANSI copy.
  const std::vector<std::wstring>& sent() const { return lines(); }
  bool anyContains(const std::wstring& part) const {
    for (const std::wstring& line : lines())
      if (line.find(part) != std::wstring::npos) return true;
    return false;
  }

 private:
  static constexpr ::DWORD kPrintAnsi = 0x40010006;  // DBG_PRINTEXCEPTION_C
  static constexpr ::DWORD kPrintWide = 0x4001000A;  // DBG_PRINTEXCEPTION_WIDE_C

  static std::vector<std::wstring>& lines() {
    static std::vector<std::wstring> all;
    return all;
  }
  // The parameters are the length with its zero and the string.
  static ::LONG CALLBACK handler(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    if (record.NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
    if (record.ExceptionCode == kPrintWide) {
      lines().emplace_back(reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1]));
    } else if (record.ExceptionCode == kPrintAnsi) {
      // Read back as a debugger reads it, in the ANSI code page.
      const char* ansi = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
      const int length = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
      std::wstring wide(length > 0 ? static_cast<std::size_t>(length) : 0, L'\0');
      if (length > 0) MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), length);
      if (!wide.empty()) wide.pop_back();  // the terminator
      lines().push_back(std::move(wide));
    }
    return EXCEPTION_CONTINUE_SEARCH;
  }

  PVOID handler_;
};

}  // namespace tv

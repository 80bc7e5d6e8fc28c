#include "platform/win32/failure_report_win32.h"

#include <windows.h>

namespace tv {

std::wstring FailureLine(std::string_view operation, std::uint32_t error, std::wstring_view subject) {
  std::wstring line = L"Tolvane: ";
  line.append(operation.begin(), operation.end());  // operation names are ASCII
  line += L" failed (error " + std::to_wstring(error) + L")";
  if (!subject.empty()) {
    line += L": ";
    line += subject;
  }
  return line;
}

void SendFailureToDebugger(std::string_view operation, std::uint32_t error, std::wstring_view subject) noexcept {
  try {
    OutputDebugStringW((FailureLine(operation, error, subject) + L"\n").c_str());
  } catch (...) {  // no memory for the line: the failure goes untold
  }
}

}  // namespace tv

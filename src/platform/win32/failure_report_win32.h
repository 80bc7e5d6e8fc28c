// The real program's failure callback: one line for a debugger per failure
// it went past, through OutputDebugStringW.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

// "Tolvane: <operation> failed (error <n>): <subject>", the subject left out
// when there is none.
std::wstring FailureLine(std::string_view operation, std::uint32_t error, std::wstring_view subject);

// Sends FailureLine(...) and a line end to OutputDebugStringW; throws nothing.
void SendFailureToDebugger(std::string_view operation, std::uint32_t error, std::wstring_view subject) noexcept;

}  // namespace tv

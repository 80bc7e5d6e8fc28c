// Where no exception may pass (a window procedure, WinMain), what was caught is
// still told to a debugger through OutputDebugStringW; the user sees nothing.
#pragma once

namespace tv {

// Call inside a catch block. `where` names the place that caught it; a
// std::exception adds its what(). Allocates nothing, throws nothing.
void ReportCaughtException(const wchar_t* where) noexcept;

}  // namespace tv

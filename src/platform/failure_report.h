// Failures the program goes on past on purpose (a key that would not close, a
// start-up entry that could not be written) are still told to one callback,
// so they can be seen without changing what the program does. Nothing is
// installed by default: a report then does nothing. The real program installs
// one that writes a line for a debugger (OutputDebugStringW); tests install a
// recorder.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace tv {

// The error reported for an exception caught where none may pass. It is the
// code Windows gives a C++ exception, so it never reads as a Win32 error number.
inline constexpr std::uint32_t kErrorExceptionCaught = 0xE06D7363;

// `operation` names the call or step that failed ("RegCloseKey",
// "SetStartupEntry"), `error` its error number, `subject` what it worked on or,
// for a caught exception, its what().
using FailureCallback = std::function<void(std::string_view operation, std::uint32_t error, std::wstring_view subject)>;

// Installs `callback` (an empty one removes it) and gives back the one it
// replaces, so the caller can put that back. Install before work starts, from
// the thread that does it.
FailureCallback setFailureCallback(FailureCallback callback);

// Tells the installed callback; never throws, whatever the callback does.
void reportIgnoredFailure(std::string_view operation, std::uint32_t error, std::wstring_view subject = {}) noexcept;

// Call inside a catch block: reports the exception in flight under `operation`
// with kErrorExceptionCaught, and a std::exception's what() as the subject.
void reportCaughtException(std::string_view operation) noexcept;

}  // namespace tv

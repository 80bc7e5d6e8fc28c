#include "registry/module1.h"

#include <cstdint>

namespace tv {
namespace {

// The read buffer holds 128 characters; a value needs room for its terminator,
// so text of up to 127 ANSI bytes is read whole.
constexpr std::size_t kBufferChars = 128;

}  // namespace

std::wstring Module1::GetRegString(RegKey root, const std::wstring& subKey, const std::wstring& valueName,
                                   const std::wstring& defaultValue) {
  // Full access even for reading: a key that may be read but not written gives the default.
  ScopedRegKey key(registry_);
  if (registry_.RegOpenKeyExA(root, text_.ToAnsi(subKey), 0, KEY_ALL_ACCESS_, key.put()) != ERROR_SUCCESS_) {
    return defaultValue;  // nothing was opened, so nothing is closed
  }

  // 128 NUL characters in ANSI: 128 zero bytes. The byte count handed over is the
  // character count; the buffer is never shorter than that.
  std::string buffer = text_.ToAnsi(std::wstring(kBufferChars, L'\0'));
  if (buffer.size() < kBufferChars) buffer.resize(kBufferChars, '\0');
  DWORD type = REG_SZ_;
  DWORD size = static_cast<DWORD>(kBufferChars);
  // Type and size written back are never looked at: every type is read as bytes.
  const LONG queried = registry_.RegQueryValueExA(key.get(), text_.ToAnsi(valueName), &type,
                                                  reinterpret_cast<std::uint8_t*>(buffer.data()), &size);
  const std::wstring converted = text_.FromAnsi(buffer);
  key.close();  // whatever the query returned

  if (queried != ERROR_SUCCESS_) return defaultValue;
  // Data filling all 128 bytes with no zero byte among them has nothing to cut
  // at; it comes back whole, as the 128-character text that was read.
  const std::size_t nul = converted.find(L'\0');
  return nul == std::wstring::npos ? converted : converted.substr(0, nul);
}

void Module1::DeleteRegValue(RegKey root, const std::wstring& subKey, const std::wstring& valueName) {
  // No result is examined: when the open fails the handle stays 0 and the
  // delete on it fails harmlessly; a key never opened is not closed.
  ScopedRegKey key(registry_);
  registry_.RegOpenKeyExA(root, text_.ToAnsi(subKey), 0, KEY_ALL_ACCESS_, key.put());
  registry_.RegDeleteValueA(key.get(), text_.ToAnsi(valueName));
}

}  // namespace tv

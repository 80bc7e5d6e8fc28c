/*
 * Converts text between UTF-16 and the ANSI code page and compares it, with Windows' own calls.
 * Both conversions call twice, for the size and then for the content, and give an empty string
 * when a call fails.
 */
#include "platform/win32/text_win32.h"

#include <windows.h>

#include <climits>

namespace tv {

namespace {

// Windows takes lengths as int, and -1 means null-terminated, so a larger size is held at INT_MAX.
int lengthOf(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

}  // namespace

std::string Win32Text::ToAnsi(const std::wstring& text) {
  // A length of 0 is an error to WideCharToMultiByte, so empty text ends here.
  if (text.empty()) return {};
  const int length = lengthOf(text.size());
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const int written =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, bytes.data(), size, nullptr, nullptr);
  bytes.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return bytes;
}

std::wstring Win32Text::FromAnsi(const std::string& bytes) {
  if (bytes.empty()) return {};
  const int length = lengthOf(bytes.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  const int written = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, text.data(), size);
  text.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return text;
}

int Win32Text::CompareIgnoreCase(const std::wstring& a, const std::wstring& b) {
  const int result =
      CompareStringW(GetUserDefaultLCID(), NORM_IGNORECASE, a.data(), lengthOf(a.size()), b.data(), lengthOf(b.size()));
  // CSTR_LESS_THAN, CSTR_EQUAL and CSTR_GREATER_THAN are 1, 2 and 3, which become -1, 0 and 1.
  return result == 0 ? -1 : result - CSTR_EQUAL;
}

}  // namespace tv

// What GetRegPath returns for one stored value, on any registry backend. The
// value is written by a wide call (RegSetValueExW) exactly as listed: its data
// in UTF-16 for text, its bytes otherwise; `stored` false leaves it out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/win_types.h"

namespace tv {

struct GetRegPathCase {
  const char* what;
  bool stored;
  DWORD type;
  std::vector<std::uint8_t> data;
  std::wstring defaultValue;
  std::wstring expected;
};

// A text as a wide call stores it, with its terminating zero unit.
inline std::vector<std::uint8_t> Utf16Z(const std::wstring& text) {
  std::vector<std::uint8_t> data = Utf16FromWide(text);
  data.insert(data.end(), {0, 0});
  return data;
}

inline std::vector<std::uint8_t> Joined(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline std::vector<GetRegPathCase> GetRegPathCases() {
  // U+0100 is not in the code page; its ANSI form is a look-alike "A" or '?'.
  const std::wstring folder = L"C:\\users\\x\\\u0100docs";
  const std::wstring path127 = L"C:\\" + std::wstring(124, L'p');
  const std::wstring path128 = path127 + L"q";
  const std::wstring lacking127 = L"C:\\" + std::wstring(123, L'p') + L"\u0100";
  return {
      {"a character the code page lacks comes back as it is", true, REG_SZ_, Utf16Z(folder), L"d", folder},
      {"an expandable path comes back unexpanded", true, REG_EXPAND_SZ_, Utf16Z(L"%USERPROFILE%\\Recent"), L"d",
       L"%USERPROFILE%\\Recent"},
      {"127 characters, as many as the ANSI read took", true, REG_SZ_, Utf16Z(path127), L"d", path127},
      {"128 characters are more than it took: the default", true, REG_SZ_, Utf16Z(path128), L"d", L"d"},
      {"127 characters, one of them one the code page lacks", true, REG_SZ_, Utf16Z(lacking127), L"d", lacking127},
      {"127 characters stored without their terminator", true, REG_SZ_, Utf16FromWide(path127), L"d", path127},
      {"128 characters stored without their terminator: the default", true, REG_SZ_, Utf16FromWide(path128), L"d",
       L"d"},
      {"the text stops at its first zero character", true, REG_SZ_, Joined(Utf16Z(L"C:\\a"), Utf16Z(L"C:\\b")), L"d",
       L"C:\\a"},
      {"what follows the first zero is not the path's and not counted", true, REG_SZ_,
       Joined(Utf16Z(L"C:\\a"), Utf16Z(std::wstring(300, L'x'))), L"d", L"C:\\a"},
      {"an empty text is the empty text, not the default", true, REG_SZ_, Utf16Z(L""), L"d", L""},
      {"a string of no bytes at all reads as empty", true, REG_SZ_, {}, L"d", L""},
      {"a missing value gives the default as passed", false, REG_SZ_, {}, L"x", L"x"},
      {"a double word gives the default", true, REG_DWORD_, {0x41, 0, 0, 0}, L"d", L"d"},
      {"a multi-string gives the default", true, REG_MULTI_SZ_, Joined(Utf16Z(L"C:\\a"), {0, 0}), L"d", L"d"},
      {"binary data gives the default, text or not", true, REG_BINARY_, Utf16Z(L"C:\\a"), L"d", L"d"},
      {"a link value gives the default", true, REG_LINK_, Utf16FromWide(L"\\Registry\\Machine\\Software"), L"d", L"d"},
  };
}

}  // namespace tv

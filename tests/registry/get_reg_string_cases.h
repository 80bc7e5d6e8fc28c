// What GetRegString returns for one stored value, on any registry backend.
// The value is written with RegSetValueExA exactly as listed (data bytes and
// type); `stored` false leaves it out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace tv {

struct GetRegStringCase {
  const char* what;
  bool stored;
  DWORD type;
  std::string data;  // raw bytes, zero bytes included
  std::wstring defaultValue;
  std::wstring expected;
};

inline std::vector<GetRegStringCase> GetRegStringCases() {
  using namespace std::string_literals;
  const std::string text127 = [] {
    std::string s;
    for (int i = 0; i < 127; ++i) s += static_cast<char>('!' + i % 90);
    return s;
  }();
  const std::wstring wide127(text127.begin(), text127.end());
  const std::string binary128(128, '\x41');
  return {
      {"127 characters and the terminator fill the buffer exactly", true, REG_SZ_, text127 + '\0', L"d", wide127},
      {"128 characters need 129 bytes: the default", true, REG_SZ_, text127 + "Z"s + '\0', L"d", L"d"},
      {"a missing value gives the default as passed", false, REG_SZ_, "", L"x", L"x"},
      {"a missing value with the empty default", false, REG_SZ_, "", L"", L""},
      {"an empty text is the empty text, not the default", true, REG_SZ_, "\0"s, L"d", L""},
      {"a string of no bytes at all reads as empty", true, REG_SZ_, "", L"d", L""},
      {"text stops at its first zero byte", true, REG_SZ_, "ab\0cd\0"s, L"d", L"ab"},
      {"ANSI bytes above 127 convert back", true, REG_SZ_, "caf\xe9 \xe0\0"s, L"d", L"caf\u00e9 \u00e0"},
      {"a double word 0x41 reads as \"A\"", true, REG_DWORD_, "\x41\0\0\0"s, L"d", L"A"},
      {"a double word 0 reads as the empty text", true, REG_DWORD_, "\0\0\0\0"s, L"d", L""},
      {"a double word is read as its bytes", true, REG_DWORD_, "ABC\0"s, L"d", L"ABC"},
      {"a multi-string reads as its first string", true, REG_MULTI_SZ_, "first\0second\0\0"s, L"d", L"first"},
      {"an expandable string comes back unexpanded", true, REG_EXPAND_SZ_, "%TEMP%\\x\0"s, L"d", L"%TEMP%\\x"},
      // No zero byte to cut at: the 128 characters read are the text.
      {"128 non-zero bytes come back whole", true, REG_BINARY_, binary128, L"d", std::wstring(128, L'A')},
      {"129 bytes of data are too many: the default", true, REG_BINARY_, binary128 + 'A', L"d", L"d"},
  };
}

}  // namespace tv

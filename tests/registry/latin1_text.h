// A Text for tests: the ANSI code page taken as Latin-1, one byte per
// character. Characters beyond it become '?', as a best-fit conversion would.
#pragma once
#include <cwctype>
#include <string>

#include "platform/text.h"

namespace tv {

class Latin1Text : public Text {
 public:
  std::string ToAnsi(const std::wstring& text) override {
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(static_cast<unsigned>(c) < 0x100 ? c : L'?');
    return out;
  }
  std::wstring FromAnsi(const std::string& bytes) override {
    std::wstring out;
    for (char c : bytes) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
  }
  int CompareIgnoreCase(const std::wstring& a, const std::wstring& b) override {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      const auto x = std::towupper(a[i]), y = std::towupper(b[i]);
      if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  }
};

}  // namespace tv

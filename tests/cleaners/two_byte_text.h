// A Text for tests with a two-byte code page: a byte from 0x81 up leads a
// pair that makes one character (U+3000 plus the pair's trail byte); other
// bytes are themselves. A lead byte with no trail byte becomes '?'.
#pragma once
#include <string>

#include "tests/registry/latin1_text.h"

namespace tv {

class TwoByteText : public Latin1Text {
 public:
  std::string ToAnsi(const std::wstring& text) override {
    std::string out;
    for (wchar_t c : text) {
      if (c >= 0x3000 && c < 0x3100) {
        out += '\x82';
        out += static_cast<char>(c - 0x3000);
      } else {
        out += static_cast<char>(c < 0x80 ? c : L'?');
      }
    }
    return out;
  }
  std::wstring FromAnsi(const std::string& bytes) override {
    std::wstring out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte < 0x81) {
        out += static_cast<wchar_t>(byte);
      } else if (i + 1 < bytes.size()) {
        out += static_cast<wchar_t>(0x3000 + static_cast<unsigned char>(bytes[++i]));
      } else {
        out += L'?';
      }
    }
    return out;
  }
};

}  // namespace tv

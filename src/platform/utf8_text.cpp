/*
 * Converts between wide text and UTF-8 one code point at a time, and checks whether bytes are
 * UTF-8. Both conversions put U+FFFD for what they cannot convert and go on, so neither reports a
 * failure. decodeAt() judges the bytes for WideFromUtf8() and IsUtf8() alike: where the first
 * writes a replacement, the second returns false.
 */
#include "platform/utf8_text.h"

#include <cstdint>
#include <string_view>

namespace tv {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The caller must have ruled out surrogates, which would be written as three bytes like their
// neighbours. U+20AC gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void appendWide(std::wstring& out, char32_t c) {
  if constexpr (sizeof(wchar_t) == 2) {
    if (c >= 0x10000) {
      // Leaves 20 bits, ten for each half: U+1F600 becomes 0xF600, then D83D DE00.
      c -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (c >> 10));
      out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
      return;
    }
  }
  out += static_cast<wchar_t>(c);
}

// The character that starts at bytes[at] and its length in bytes; a length
// of 0 for bytes that are not UTF-8 there.
std::size_t decodeAt(std::string_view bytes, std::size_t at, char32_t* c) {
  const auto lead = static_cast<std::uint8_t>(bytes[at]);
  const int length = lead < 0x80             ? 1
                     : (lead & 0xE0) == 0xC0 ? 2
                     : (lead & 0xF0) == 0xE0 ? 3
                     : (lead & 0xF8) == 0xF0 ? 4
                                             : 0;
  *c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
  // A sequence cut short by the end of the bytes is refused here, before the loop could read past
  // them.
  bool valid = length > 0 && at + static_cast<std::size_t>(length) <= bytes.size();
  for (int k = 1; valid && k < length; ++k) {
    const auto next = static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(k)]);
    valid = (next & 0xC0) == 0x80;
    *c = (*c << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0, below the 0x80 that a two-byte form must reach, so it is refused.
  valid = valid && *c >= kSmallest[length] && !isSurrogate(*c) && *c <= 0x10FFFF;
  return valid ? static_cast<std::size_t>(length) : 0;
}

}  // namespace

std::string Utf8FromWide(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = static_cast<char32_t>(text[i]);
    // A high half without a low half after it stays a surrogate and is replaced below.
    if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
      const char32_t low = static_cast<char32_t>(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (isSurrogate(c) || c > 0x10FFFF) c = kReplacement;
    appendUtf8(out, c);
  }
  return out;
}

std::wstring WideFromUtf8(const std::string& bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    char32_t c = 0;
    const std::size_t length = decodeAt(bytes, i, &c);
    if (length == 0) {
      appendWide(out, kReplacement);
      // Skips one byte, not the length the lead announced, so that E2 41 gives U+FFFD and then
      // "A".
      ++i;
      continue;
    }
    appendWide(out, c);
    i += length;
  }
  return out;
}

bool IsUtf8(std::string_view bytes) {
  char32_t c = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = decodeAt(bytes, i, &c);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace tv

/*
 * Makes text safe to print as one line by turning control characters and Unicode line breaks into
 * escapes.
 */
#include "app/visible_text.h"

namespace tv {
namespace {

bool breaksTheLine(wchar_t c) {
  const auto code = static_cast<unsigned long>(c);
  return code <= 0x1F || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

std::wstring escaped(wchar_t c) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  const auto code = static_cast<unsigned long>(c);
  std::wstring hex;
  // Two digits up to 0xFF, otherwise four: a newline becomes \x{0A}.
  for (int shift = code > 0xFF ? 12 : 4; shift >= 0; shift -= 4) hex += kDigits[(code >> shift) & 0xF];
  return L"\\x{" + hex + L"}";
}

}  // namespace

std::wstring visibleText(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // A backslash already starting "\x{" is escaped too, keeping literal text distinct from
    // escapes.
    if (breaksTheLine(c) || (c == L'\\' && text.compare(i + 1, 2, L"x{") == 0))
      out += escaped(c);
    else
      out += c;
  }
  return out;
}

}  // namespace tv

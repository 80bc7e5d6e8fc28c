// The case of ASCII letters, as the system tells names apart (paths, registry
// names, device names, switches): A-Z and a-z only, every other character as
// it is, whatever the locale.
#pragma once
#include <string>
#include <string_view>

namespace tv {

template <typename Char>
constexpr bool isAsciiLetter(Char c) {
  return (c >= Char('A') && c <= Char('Z')) || (c >= Char('a') && c <= Char('z'));
}

template <typename Char>
constexpr Char toUpperAscii(Char c) {
  return c >= Char('a') && c <= Char('z') ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}

template <typename Char>
constexpr Char toLowerAscii(Char c) {
  return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

namespace ascii_case_detail {

template <typename Char, Char (*Fold)(Char)>
std::basic_string<Char> folded(std::basic_string_view<Char> text) {
  std::basic_string<Char> result(text);
  for (Char& c : result) c = Fold(c);
  return result;
}

template <typename Char>
constexpr bool less(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const Char x = toUpperAscii(a[i]), y = toUpperAscii(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

template <typename Char>
constexpr bool equal(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (toUpperAscii(a[i]) != toUpperAscii(b[i])) return false;
  return true;
}

}  // namespace ascii_case_detail

inline std::string upperAscii(std::string_view text) {
  return ascii_case_detail::folded<char, toUpperAscii<char>>(text);
}
inline std::wstring upperAscii(std::wstring_view text) {
  return ascii_case_detail::folded<wchar_t, toUpperAscii<wchar_t>>(text);
}
inline std::string lowerAscii(std::string_view text) {
  return ascii_case_detail::folded<char, toLowerAscii<char>>(text);
}
inline std::wstring lowerAscii(std::wstring_view text) {
  return ascii_case_detail::folded<wchar_t, toLowerAscii<wchar_t>>(text);
}

inline bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) { return ascii_case_detail::equal(a, b); }
inline bool equalIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) { return ascii_case_detail::equal(a, b); }

// Whether `a` goes before `b` with ASCII letters read as capitals: so "_"
// (after "Z", before "a") goes after every letter, as in Windows' registry.
// Characters compare as the type holds them (a char beyond ASCII is negative).
inline bool lessIgnoringAsciiCase(std::string_view a, std::string_view b) { return ascii_case_detail::less(a, b); }
inline bool lessIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) { return ascii_case_detail::less(a, b); }

}  // namespace tv

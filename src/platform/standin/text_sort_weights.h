// The sort weights that Wine 8's CompareStringW(NORM_IGNORECASE) gives each
// character of its default (English) sort, for the characters the stand-in
// compares exactly: U+0000 to U+04FF (Latin, IPA, combining marks, Greek,
// Cyrillic) and U+2000 to U+214F (punctuation, super- and subscripts,
// currency, letterlike symbols). The table is read off Wine itself by
// tools/sort_weights_dump_win32.cpp (see tools/README.md).
#pragma once
#include <cstdint>

namespace tv::sort_weights {

// One character: script << 24 | primary << 16 | diacritic << 8 | case (case
// after NORM_IGNORECASE has cleared the upper-case bit). Most scripts are plain
// alphabets of primary weights; these ones have a meaning of their own:
inline constexpr std::uint8_t kUnsortable = 0;    // counts at no level
inline constexpr std::uint8_t kNonspaceMark = 1;  // adds its diacritic weight to the weight before it
inline constexpr std::uint8_t kExpansion = 2;     // sorts as two characters: primary indexes kExpansions
inline constexpr std::uint8_t kSpecial = 6;       // hyphen, apostrophe, controls: only the last level counts
                                                  // it, with the primary and the diacritic byte
inline constexpr std::uint8_t kOutside = 0xFF;    // not tabled: the low 24 bits hold the code point

inline constexpr char32_t kFirstBlockEnd = 0x500;
inline constexpr char32_t kSecondBlockStart = 0x2000;
inline constexpr char32_t kSecondBlockSize = 0x150;

extern const std::uint32_t kFirstBlock[kFirstBlockEnd];
extern const std::uint32_t kSecondBlock[kSecondBlockSize];
// The two characters an expansion sorts as, each packed like a table entry.
extern const std::uint32_t kExpansions[][2];

inline std::uint32_t weightsOf(char32_t c) {
  if (c < kFirstBlockEnd) return kFirstBlock[c];
  if (c - kSecondBlockStart < kSecondBlockSize) return kSecondBlock[c - kSecondBlockStart];
  return std::uint32_t{kOutside} << 24 | (c & 0xFFFFFF);
}

}  // namespace tv::sort_weights

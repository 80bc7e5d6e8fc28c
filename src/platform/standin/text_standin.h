// Text as a Windows system with the Windows-1252 code page and Wine 8's
// English sort treats it, for hosts that are not Windows.
#pragma once
#include <string>

#include "platform/text.h"

namespace tv {

class StandinText : public Text {
 public:
  // Windows-1252, as Windows and Wine map it: bytes 0x81, 0x8D, 0x8F, 0x90 and
  // 0x9D, which the code page leaves undefined, become U+0081 ... U+009D and back.
  // A character the code page lacks becomes '?' (one per wchar_t): no "best fit"
  // look-alike, so a name never turns into another existing name.
  std::string ToAnsi(const std::wstring& text) override;
  std::wstring FromAnsi(const std::string& bytes) override;

  // CompareStringW(NORM_IGNORECASE) of Wine 8's default sort, level by level:
  // 1. primary weights: letters by alphabet whatever their case and accents, then
  //    digits and symbols in the sort's own order; hyphens, apostrophes and
  //    control characters are passed over; a text that runs out first is smaller;
  // 2. diacritic weights (accents), each raised by the combining marks after it;
  // 3. case weights left after ignoring case (width, superscripts);
  // 4. the passed-over characters: their weight and how many primary weights
  //    stand before them (the earlier one sorts after).
  // Exact for U+0000 to U+04FF and U+2000 to U+214F (see text_sort_weights.h),
  // which hold every character of Windows-1252. Any other character sorts after
  // all of those, by its code point, with no case folding.
  int CompareIgnoreCase(const std::wstring& a, const std::wstring& b) override;
};

}  // namespace tv

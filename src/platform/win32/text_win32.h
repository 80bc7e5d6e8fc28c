// Text conversion and comparison by the system itself.
#pragma once
#include <string>

#include "platform/text.h"

namespace tv {

class Win32Text : public Text {
 public:
  // The ANSI code page (CP_ACP). A character it lacks becomes the code page's
  // default character ('?'), never a "best fit" look-alike: a cleaner must not
  // turn the name of one file into the name of another.
  std::string ToAnsi(const std::wstring& text) override;
  std::wstring FromAnsi(const std::string& bytes) override;
  // What a sorted list box compares with: CompareStringW in the user's default
  // locale (GetUserDefaultLCID, which the list box takes when it is created) with
  // NORM_IGNORECASE. A failure counts as "less", as in the list box.
  int CompareIgnoreCase(const std::wstring& a, const std::wstring& b) override;
};

}  // namespace tv

// Text conversion and comparison as the platform does them.
#pragma once
#include <string>

namespace tv {

class Text {
 public:
  virtual ~Text() = default;
  // The ANSI code page: every Windows call the program makes takes these bytes.
  virtual std::string ToAnsi(const std::wstring& text) = 0;
  virtual std::wstring FromAnsi(const std::string& bytes) = 0;
  // CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE): <0, 0 or >0. A sorted
  // list box orders its lines with it.
  virtual int CompareIgnoreCase(const std::wstring& a, const std::wstring& b) = 0;
};

}  // namespace tv

// Text conversion and comparison in a preview: they change nothing, so each
// passes to the real platform, one by one.
#pragma once
#include <string>

#include "platform/text.h"

namespace tv {

class PreviewText : public Text {
 public:
  explicit PreviewText(Text& real) : real_(real) {}

  std::string ToAnsi(const std::wstring& text) override { return real_.ToAnsi(text); }
  std::wstring FromAnsi(const std::string& bytes) override { return real_.FromAnsi(bytes); }
  int CompareIgnoreCase(const std::wstring& a, const std::wstring& b) override { return real_.CompareIgnoreCase(a, b); }

 private:
  Text& real_;
};

}  // namespace tv

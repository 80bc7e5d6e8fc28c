// An item's text on the command line: control characters and line breaks
// written visibly, so one item is one line, and the form read back one way
// only; ordinary lines, paths above all, exactly as they are.
#include "app/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

// The text back from its visible form: "\x{HH..}" is the character, anything else itself.
std::wstring readBack(const std::wstring& visible) {
  std::wstring text;
  for (std::size_t i = 0; i < visible.size(); ++i) {
    const std::size_t close = visible.find(L'}', i);
    if (visible.compare(i, 3, L"\\x{") == 0 && close != std::wstring::npos) {
      text += static_cast<wchar_t>(std::stoul(visible.substr(i + 3, close - i - 3), nullptr, 16));
      i = close;
    } else {
      text += visible[i];
    }
  }
  return text;
}

TEST(VisibleText, ControlCharactersAreEscapedAndEverythingElseStaysAsItIs) {
  const struct {
    std::wstring text, visible;
  } cases[] = {
      {L"-->C:\\users\\me\\Temp\\a.tmp", L"-->C:\\users\\me\\Temp\\a.tmp"},
      {L"->Completed<-", L"->Completed<-"},
      {L"-->a\r\n-->C:\\fake\r\n->Completed<-", L"-->a\\x{0D}\\x{0A}-->C:\\fake\\x{0D}\\x{0A}->Completed<-"},
      {L"tab\there", L"tab\\x{09}here"},
      {std::wstring(L"nul\0end", 7), L"nul\\x{00}end"},
      {L"\x1b[2Jcleared", L"\\x{1B}[2Jcleared"},
      {L"del\x7f c1\x85 \x9f", L"del\\x{7F} c1\\x{85} \\x{9F}"},
      {L"line\u2028para\u2029", L"line\\x{2028}para\\x{2029}"},
      {L"\u00e9\u043a\u00a0 kept", L"\u00e9\u043a\u00a0 kept"},
      // A backslash is escaped only where it would read as an escape.
      {L"C:\\x{0D}", L"C:\\x{5C}x{0D}"},
      {L"C:\\x\\{y}\\xy", L"C:\\x\\{y}\\xy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    const std::wstring visible = visibleText(c.text);
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(readBack(visible), c.text) << "one reading only";
    for (wchar_t ch : visible) EXPECT_TRUE(ch >= 0x20 && ch != 0x7f) << "a control character is left";
  }
}

}  // namespace
}  // namespace tv

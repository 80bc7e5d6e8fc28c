// One status line or item as the command line writes it: one line of text
// whatever the item holds. Text read from the registry or a file name may hold
// line breaks and other control characters, which would split an item over
// several lines (forging "-->" or "->Completed<-" lines) or move the cursor.
//
// Each such character is written as "\x{HH}", its code in hexadecimal (two
// digits, four beyond U+00FF): U+0000 to U+001F, U+007F, U+0080 to U+009F,
// and the line and paragraph separators U+2028 and U+2029. So that the form is
// never ambiguous, a backslash that is followed by "x{" is written as
// "\x{5C}"; every other backslash, and so every ordinary path, stays as it is.
#pragma once
#include <string>

namespace tv {

std::wstring visibleText(const std::wstring& text);

}  // namespace tv

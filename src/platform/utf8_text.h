// UTF-8, the host file system's spelling of names, to and from wide text
// (UTF-16 where wchar_t has 16 bits, UTF-32 where it has 32).
#pragma once
#include <string>
#include <string_view>

namespace tv {

// A lone surrogate becomes U+FFFD.
std::string Utf8FromWide(const std::wstring& text);
// Bytes that are not UTF-8 become U+FFFD, one per byte, so a name the host
// spells in another encoding still lists (and then is found by no path).
std::wstring WideFromUtf8(const std::string& bytes);
// The bytes are UTF-8 throughout (no overlong form, surrogate or value past U+10FFFF).
bool IsUtf8(std::string_view bytes);

}  // namespace tv

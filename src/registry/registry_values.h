// Reading and deleting single registry values for the trace cleaners, and
// listing a key's value and sub-key names. Each call opens the key, does its
// one operation and closes the key again.
//
// Keys are opened as they are (REG_OPTION_OPEN_LINK): a key that is a registry
// link to another key is opened itself, never the key it leads to, and nothing
// is read from it or deleted in it. Only the last part of the key's path is
// looked at: the program's own paths lead there, and a link earlier on the way
// is followed by the system as for any other program.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/text.h"

namespace tv {

class Module1 {
 public:
  Module1(Registry& registry, Text& text) : registry_(registry), text_(text) {}

  // The value's data up to its first zero byte, read as ANSI text, or
  // `defaultValue` unchanged when the key cannot be opened with full access, is
  // a link, the value is missing or its data is larger than 128 bytes.
  std::wstring GetRegString(RegKey root, const std::wstring& subKey, const std::wstring& valueName,
                            const std::wstring& defaultValue);
  // A folder's path: the same rules as GetRegString, but the value is read in
  // its own wide text, so that a character the code page cannot spell comes
  // back as it is and not as a look-alike naming another folder (whether the
  // code page can hold the path is for the caller to judge). Only REG_SZ and
  // REG_EXPAND_SZ (not expanded) are read, up to the first zero character;
  // anything else, and a text that would take more than 127 bytes in the code
  // page (more than the ANSI read ever saw), gives `defaultValue`.
  std::wstring GetRegPath(RegKey root, const std::wstring& subKey, const std::wstring& valueName,
                          const std::wstring& defaultValue);
  // Deletes the value, never the key. Failures change nothing and are not reported.
  void DeleteRegValue(RegKey root, const std::wstring& subKey, const std::wstring& valueName);

  // The names of the key's values, in the registry's order; none when the key
  // cannot be opened for reading or is a link. A failure part of the way ends
  // the list there.
  std::vector<std::wstring> GetRegValueNames(RegKey root, const std::wstring& subKey);
  // The names of the key's immediate sub-keys, by the same rules, read wide;
  // an empty name, one with a backslash and one the code page cannot hold
  // exactly (its ANSI spelling would open another key) are left out.
  std::vector<std::wstring> GetRegSubKeyNames(RegKey root, const std::wstring& subKey);
  // The UTF-16 text a REG_BINARY value holds, up to its first zero unit (or
  // its end: no terminator is needed; an odd last byte is no unit), whatever
  // its length; the text of a REG_SZ or REG_EXPAND_SZ value (not expanded),
  // read wide, up to its first zero character; `defaultValue` when the key
  // cannot be opened with full access, the value is missing or of another type
  // (a link's own value is REG_LINK).
  std::wstring GetRegBinaryText(RegKey root, const std::wstring& subKey, const std::wstring& valueName,
                                const std::wstring& defaultValue);

 private:
  Registry& registry_;
  Text& text_;
};

}  // namespace tv

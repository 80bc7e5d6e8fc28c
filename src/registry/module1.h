// Reading and deleting single registry values for the trace cleaners. Each
// call opens the key, does its one operation and closes the key again.
#pragma once
#include <string>

#include "platform/registry.h"
#include "platform/text.h"

namespace tv {

class Module1 {
 public:
  Module1(Registry& registry, Text& text) : registry_(registry), text_(text) {}

  // The value's data up to its first zero byte, read as ANSI text, or
  // `defaultValue` unchanged when the key cannot be opened with full access, the
  // value is missing or its data is larger than 128 bytes.
  std::wstring GetRegString(RegKey root, const std::wstring& subKey, const std::wstring& valueName,
                            const std::wstring& defaultValue);
  // Deletes the value, never the key. Failures change nothing and are not reported.
  void DeleteRegValue(RegKey root, const std::wstring& subKey, const std::wstring& valueName);

 private:
  Registry& registry_;
  Text& text_;
};

}  // namespace tv

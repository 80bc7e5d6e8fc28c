// Paths and registry names as the system tells them apart: without regard to
// the case of ASCII letters, either slash, or a trailing backslash.
#pragma once
#include <string>
#include <string_view>

#include "platform/ascii_case.h"

namespace tv {

inline std::string pathKey(std::string_view path) {
  // "\\?\C:\x" names what "C:\x" names.
  if (path.starts_with("\\\\?\\") && !path.starts_with("\\\\?\\UNC\\")) path.remove_prefix(4);
  std::string key;
  key.reserve(path.size());
  for (char c : path) key += c == '/' ? '\\' : toUpperAscii(c);
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return key;
}

}  // namespace tv

// Keys whose values RegEnumValueA must list, each name once with its type, on
// any registry backend: numbered names with gaps between them and high
// numbers, as the lists with numbered entries hold them.
#pragma once
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry.h"
#include "platform/win_types.h"

namespace tv {

using NamedType = std::pair<std::string, DWORD>;

struct EnumValueCase {
  const char* what;
  std::vector<NamedType> values;  // written in this order, each with a few bytes of data
};

inline std::vector<EnumValueCase> EnumValueCases() {
  return {
      {"no value at all", {}},
      {"one value", {{"File1", REG_SZ_}}},
      {"numbers with gaps, written out of order",
       {{"7", REG_SZ_}, {"0", REG_SZ_}, {"2", REG_DWORD_}, {"30", REG_BINARY_}, {"3", REG_SZ_}}},
      {"high numbers beside low ones",
       {{"url1", REG_SZ_},
        {"url32767", REG_SZ_},
        {"url32768", REG_EXPAND_SZ_},
        {"url65536", REG_SZ_},
        {"url4294967295", REG_SZ_},
        {"MRUList", REG_SZ_}}},
      {"the default value and names that differ only past their shared start",
       {{"", REG_SZ_}, {"a", REG_SZ_}, {"a1", REG_SZ_}, {"a10", REG_MULTI_SZ_}, {"ab", REG_SZ_}}},
  };
}

// Every value RegEnumValueA lists on `key`, in its order, up to the first
// failure; `end` is that failure's code.
inline std::vector<NamedType> EnumerateValues(Registry& registry, RegKey key, LONG* end) {
  std::vector<NamedType> listed;
  for (DWORD index = 0;; ++index) {
    std::string name = "untouched";
    DWORD type = 0xdead;
    const LONG rc = registry.RegEnumValueA(key, index, &name, &type);
    if (rc != ERROR_SUCCESS_) {
      *end = rc;
      return listed;
    }
    listed.emplace_back(name, type);
  }
}

inline std::vector<NamedType> SortedByName(std::vector<NamedType> values) {
  std::sort(values.begin(), values.end());
  return values;
}

}  // namespace tv

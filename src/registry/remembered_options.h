// The options the user ticked that the window does not tick by itself at
// start, remembered from one start to the next: one REG_DWORD per option
// under the program's own key, HKEY_CURRENT_USER\Software\Tolvane, 1 ticked
// and 0 not.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/text.h"
#include "registry/truth_value.h"

namespace tv {

inline constexpr wchar_t kRememberedOptionsKey[] = L"Software\\Tolvane";

class RememberedOptions {
 public:
  RememberedOptions(Registry& registry, Text& text) : registry_(registry), text_(text) {}

  // Whether each named value says ticked: exactly a REG_DWORD of 1. A missing
  // key or value, another type or size, another number all say unticked;
  // never throws.
  std::vector<bool> WereTicked(const std::vector<std::wstring>& valueNames);

  // Writes each value (REG_DWORD 1 or 0), making the key when it is missing.
  // True only when every value was written and the key closed; never throws.
  TruthValue Remember(const std::vector<std::wstring>& valueNames, const std::vector<bool>& ticked);

 private:
  Registry& registry_;
  Text& text_;
};

}  // namespace tv

// The start-up entry: a value under the Run key that makes Windows start the
// program when the user logs on.
#pragma once
#include <string>

#include "platform/registry.h"
#include "platform/text.h"
#include "registry/truth_value.h"

namespace tv {

class Module2 {
 public:
  Module2(Registry& registry, Text& text) : registry_(registry), text_(text) {}

  // A true (non-zero) rootFlag selects HKEY_LOCAL_MACHINE, false HKEY_CURRENT_USER.
  // The data is stored as REG_SZ exactly as passed. True only when the value was
  // written and the key closed; never throws.
  TruthValue SetStartupEntry(TruthValue rootFlag, const std::wstring& data, const std::wstring& valueName);
  // True only when the value was deleted and the key closed; a missing value is false.
  TruthValue RemoveStartupEntry(TruthValue rootFlag, const std::wstring& valueName);

 private:
  Registry& registry_;
  Text& text_;
};

}  // namespace tv

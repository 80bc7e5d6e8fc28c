// Module1 on a key that is a registry link to a canary key holding "0" = "zero"
// and "1" = "one", on any registry backend; and the same calls on the canary
// itself, which show that the fixture reaches it. Through the link nothing is
// read and nothing is deleted, in the canary or in the link.
#pragma once
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "registry/registry_values.h"

namespace tv {

enum class LinkCall { GetRegString, GetRegPath, DeleteRegValue, GetRegValueNames, GetRegSubKeyNames, GetRegBinaryText };

struct LinkCase {
  const char* what;
  LinkCall call;
  bool onLink;  // false: on the canary
  const wchar_t* valueName;
  std::wstring read;                    // what a read gives ("|" between listed names); empty for a delete
  std::vector<std::string> canaryLeft;  // the canary's value names afterwards, sorted
};

inline constexpr const wchar_t* kLinkDefault = L"<default>";

inline std::vector<LinkCase> LinkCases() {
  const std::vector<std::string> both = {"0", "1"};
  return {
      {"a value read through the link", LinkCall::GetRegString, true, L"0", kLinkDefault, both},
      {"the link's own value read", LinkCall::GetRegString, true, L"SymbolicLinkValue", kLinkDefault, both},
      {"the link's own value read, named in other case", LinkCall::GetRegString, true, L"symboliclinkVALUE",
       kLinkDefault, both},
      {"a path read through the link", LinkCall::GetRegPath, true, L"1", kLinkDefault, both},
      {"the link's own value read as a path", LinkCall::GetRegPath, true, L"SymbolicLinkValue", kLinkDefault, both},
      {"a value deleted through the link", LinkCall::DeleteRegValue, true, L"0", L"", both},
      {"the link's own value deleted", LinkCall::DeleteRegValue, true, L"SymbolicLinkValue", L"", both},
      {"the link's own value deleted, named in other case", LinkCall::DeleteRegValue, true, L"SYMBOLICLINKVALUE", L"",
       both},
      {"value names listed through the link", LinkCall::GetRegValueNames, true, L"", L"", both},
      {"sub-key names listed through the link", LinkCall::GetRegSubKeyNames, true, L"", L"", both},
      {"binary text read through the link", LinkCall::GetRegBinaryText, true, L"0", kLinkDefault, both},
      {"the link's own value read as binary text", LinkCall::GetRegBinaryText, true, L"SymbolicLinkValue", kLinkDefault,
       both},
      {"the canary's value names listed", LinkCall::GetRegValueNames, false, L"", L"0|1", both},
      {"the canary read", LinkCall::GetRegString, false, L"0", L"zero", both},
      {"the canary read as a path", LinkCall::GetRegPath, false, L"1", L"one", both},
      {"the canary's value deleted", LinkCall::DeleteRegValue, false, L"0", L"", {"1"}},
  };
}

// Makes the case's call on `key` (the link's or the canary's path under `root`);
// what it read, or nothing for a delete.
inline std::wstring MakeLinkCall(Module1& module, RegKey root, const std::wstring& key, const LinkCase& c) {
  switch (c.call) {
    case LinkCall::GetRegString: return module.GetRegString(root, key, c.valueName, kLinkDefault);
    case LinkCall::GetRegPath: return module.GetRegPath(root, key, c.valueName, kLinkDefault);
    case LinkCall::DeleteRegValue: module.DeleteRegValue(root, key, c.valueName); break;
    case LinkCall::GetRegValueNames:
    case LinkCall::GetRegSubKeyNames: {
      std::wstring joined;
      for (const std::wstring& name : c.call == LinkCall::GetRegValueNames ? module.GetRegValueNames(root, key)
                                                                           : module.GetRegSubKeyNames(root, key))
        joined += (joined.empty() ? L"" : L"|") + name;
      return joined;
    }
    case LinkCall::GetRegBinaryText: return module.GetRegBinaryText(root, key, c.valueName, kLinkDefault);
  }
  return L"";
}

}  // namespace tv

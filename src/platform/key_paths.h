// Where each open registry key is: its predefined root and the path below it,
// for the wrappers that answer or report by key path.
#pragma once
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "platform/win_types.h"

namespace tv {

struct KeyPath {
  RegKey root;
  std::string subKey;  // without a trailing backslash; empty for the root itself
};

class KeyPaths {
 public:
  // A predefined root (0x80000000 and above) is its own path.
  std::optional<KeyPath> of(RegKey key) const {
    if (isRoot(key)) return KeyPath{key, {}};
    const auto open = open_.find(key);
    if (open == open_.end()) return std::nullopt;
    return open->second;
  }
  // The path `subKey` names below `parent`, if `parent` is known.
  std::optional<KeyPath> below(RegKey parent, const std::string& subKey) const {
    std::optional<KeyPath> path = of(parent);
    if (!path) return std::nullopt;
    std::string sub = subKey;
    while (!sub.empty() && sub.back() == '\\') sub.pop_back();
    if (!sub.empty()) path->subKey = path->subKey.empty() ? sub : path->subKey + "\\" + sub;
    return path;
  }
  void opened(RegKey key, KeyPath path) { open_[key] = std::move(path); }
  void closed(RegKey key) { open_.erase(key); }

  // "HKCU\Software\...\name", as the program reports a value.
  static std::string valueText(const KeyPath& key, const std::string& name) { return keyText(key) + "\\" + name; }
  // "HKCU\Software\...", as the program reports a key.
  static std::string keyText(const KeyPath& key) {
    std::string text = rootName(key.root);
    if (!key.subKey.empty()) text += "\\" + key.subKey;
    return text;
  }

 private:
  static bool isRoot(RegKey key) { return key.bits() >= 0x80000000u && key.bits() <= 0x800000FFu; }
  static std::string rootName(RegKey root) {
    if (root == HKEY_CURRENT_USER_) return "HKCU";
    if (root == HKEY_LOCAL_MACHINE_) return "HKLM";
    char name[24];
    std::snprintf(name, sizeof name, "HKEY(0x%lx)", static_cast<unsigned long>(root.bits()));
    return name;
  }

  std::map<RegKey, KeyPath> open_;
};

}  // namespace tv

// What a clean leaves in the folders it empties on purpose, told apart from
// what it could not erase. Asked only of entries still there once the clean
// is over, so the few queries it makes are made for those alone:
// - a link (a reparse point, or a name whose entry really lies elsewhere, as
//   Wine shows a link to a file), never followed nor removed;
// - a hidden or system file (the folder lists never show them);
// - a name the ANSI code page cannot spell: the listing gives '?' or a
//   look-alike in its place, which names no entry or another one;
// - a file with other names (hard links) that is read-only, since making it
//   deletable would change its other names too;
// - the Internet cache's own index files, which the system's Internet layer
//   holds mapped while the program reads the cache: one "index.dat" at the
//   root of each container, the Content.IE5 folder of the cache folder, the
//   Cookies folder itself and the History.IE5 folder of the History folder,
//   told by where they are, not by their name alone.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace tv {

class KeptOnPurpose {
 public:
  KeptOnPurpose(Files& files, Text& text) : files_(files), text_(text) {}

  // An entry of `folder` (as listed) that is still there, and that the clean
  // did not walk into: whether it was left there on purpose.
  bool entry(const std::string& folder, const DirEntry& entry);

 private:
  // Where the folder really is, "\\?\C:\...", as the system names it; cached.
  const std::optional<std::wstring>& finalPath(const std::string& folder);
  // The final paths of the cache's three containers.
  const std::vector<std::wstring>& containers();
  std::optional<std::string> knownFolder(KnownFolder folder);

  Files& files_;
  Text& text_;
  std::map<std::string, std::optional<std::wstring>> finalPaths_;
  std::optional<std::vector<std::wstring>> containers_;
};

}  // namespace tv

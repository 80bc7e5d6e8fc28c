// Paths the program composes below a folder the system names (a browser's
// profile below the local application data, say), reached level by level so
// that a link at any level leads nowhere.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tv {

// The folder `names` lead to below `base`, opened one by one: each must be a
// folder of that very name (ASCII case aside; not one a short name or a
// dropped trailing dot or space leads to) that really is where its name says,
// no link, or nothing is returned.
// The path as the walk spells it (each name as its folder stores it) and the
// final path it must have. `base` itself, as the system names it, may be a
// link: where it leads is the base. A drive root ("C:\") as the base checks
// every level of a full path.
struct ComposedFolder {
  std::wstring path;
  std::wstring final;
};
// Why a folder was not composed, for a caller that names what it leaves:
// nothing of that name (Missing: no such folder, another entry or one found
// by another spelling), or a folder that is there but cannot be reached by
// its name: a link, a name the code page cannot spell, or one that leads
// elsewhere than its name says.
enum class FolderRefusal { None, Missing, Link, BeyondCodePage, Elsewhere };
std::optional<ComposedFolder> composedFolder(Platform& platform, const std::wstring& base,
                                             const std::vector<std::wstring>& names, FolderRefusal* why = nullptr);

// The plain file `name` in a composed folder, held open with `access`: found
// as its folder stores it (ASCII case aside), no link and no folder, a single
// name (no other hard link), and really at the folder's final path and its
// name. Nothing when any of that fails.
struct CheckedFile {
  std::wstring path;
  ScopedFileHandle handle;
};
std::optional<CheckedFile> checkedFileIn(Platform& platform, const ComposedFolder& folder, const std::wstring& name,
                                         DWORD access);

// A name that is one level: not empty, no separator.
bool isPlainName(const std::wstring& name);

}  // namespace tv

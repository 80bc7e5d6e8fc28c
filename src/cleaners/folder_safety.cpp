#include "cleaners/folder_safety.h"

#include <algorithm>

namespace tv {
namespace {

constexpr DWORD kOpenAsItIs = FILE_FLAG_OPEN_REPARSE_POINT_ | FILE_FLAG_BACKUP_SEMANTICS_;
constexpr DWORD kShareAll = FILE_SHARE_READ_ | FILE_SHARE_WRITE_ | FILE_SHARE_DELETE_;

char foldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string withoutTrailingSeparator(std::string path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

std::string withoutLongPrefix(std::string path) {
  if (path.rfind("\\\\?\\", 0) == 0) path.erase(0, 4);
  return path;
}

// "C:" or "UNC\server\share": a volume with nothing below it.
bool isVolumeRoot(const std::string& path) {
  if (path.size() == 2 && path[1] == ':') return true;
  if (path.rfind("UNC\\", 0) == 0) return std::count(path.begin() + 4, path.end(), '\\') <= 1;
  return false;
}

// `inner` lies inside `outer` (both without trailing separators).
bool isInside(const std::string& inner, const std::string& outer) {
  return inner.size() > outer.size() && inner[outer.size()] == '\\' &&
         samePath(inner.substr(0, outer.size()), outer);
}

}  // namespace

std::optional<std::string> finalPathOf(Files& files, FileHandle entry) {
  std::string path;
  if (!files.GetFinalPathNameByHandleA(entry, &path)) return std::nullopt;
  return withoutTrailingSeparator(withoutLongPrefix(std::move(path)));
}

bool samePath(const std::string& a, const std::string& b) {
  const std::string x = withoutTrailingSeparator(withoutLongPrefix(a));
  const std::string y = withoutTrailingSeparator(withoutLongPrefix(b));
  return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                    [](char p, char q) { return foldAscii(p) == foldAscii(q); });
}

std::vector<std::string> protectedFolders(Files& files) {
  std::vector<std::string> folders;
  for (int csidl : {CSIDL_WINDOWS_, CSIDL_PROFILE_, CSIDL_PROGRAM_FILES_, CSIDL_PROGRAM_FILESX86_}) {
    std::string path;
    if (files.SHGetFolderPathA(csidl, &path) != 0 || path.empty()) continue;
    ScopedFileHandle folder(files, files.CreateFileA(path, FILE_READ_ATTRIBUTES_, kShareAll, kOpenAsItIs));
    std::optional<std::string> final = folder ? finalPathOf(files, folder.get()) : std::nullopt;
    folders.push_back(final ? *final : withoutTrailingSeparator(path));
  }
  return folders;
}

bool isProtectedFolder(const std::string& folder, const std::vector<std::string>& protectedFolders) {
  const std::string path = withoutTrailingSeparator(withoutLongPrefix(folder));
  if (path.empty() || isVolumeRoot(path)) return true;
  return std::any_of(protectedFolders.begin(), protectedFolders.end(), [&path](const std::string& each) {
    const std::string kept = withoutTrailingSeparator(withoutLongPrefix(each));
    return samePath(path, kept) || isInside(kept, path);
  });
}

}  // namespace tv

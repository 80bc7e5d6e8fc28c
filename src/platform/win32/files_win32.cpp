#include "platform/win32/files_win32.h"

#include <windows.h>

#include <cstring>

#include "platform/win32/unique_handle.h"

namespace tv {
namespace {

bool isDotName(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

bool isFolder(const std::string& path) {
  const ::DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

BOOL Win32Files::SetFileAttributesA(const std::string& path, DWORD attributes) {
  return ::SetFileAttributesA(path.c_str(), attributes);
}

DWORD Win32Files::GetFileAttributesA(const std::string& path) { return ::GetFileAttributesA(path.c_str()); }

BOOL Win32Files::DeleteFileA(const std::string& path) { return ::DeleteFileA(path.c_str()); }

DWORD Win32Files::GetLastError() { return ::GetLastError(); }

BOOL Win32Files::RemoveDirectoryA(const std::string& path) { return ::RemoveDirectoryA(path.c_str()); }

bool Win32Files::ListFolder(const std::string& folder, std::vector<DirEntry>* entries) {
  entries->clear();
  if (folder.empty()) {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  const char last = folder.back();
  const std::string pattern = folder + (last == '\\' || last == '/' ? "*" : "\\*");
  WIN32_FIND_DATAA found;
  UniqueFindHandle find(::FindFirstFileA(pattern.c_str(), &found));
  if (!find) {
    // A drive root has no "." or "..": an empty one matches nothing at all.
    if (::GetLastError() != ERROR_FILE_NOT_FOUND || !isFolder(folder)) return false;
    ::SetLastError(ERROR_NO_MORE_FILES);
    return true;
  }
  do {
    if (!isDotName(found.cFileName)) entries->push_back({found.cFileName, found.dwFileAttributes});
  } while (::FindNextFileA(find.get(), &found));
  const ::DWORD error = ::GetLastError();
  find.reset();
  ::SetLastError(error);
  if (error == ERROR_NO_MORE_FILES) return true;
  // A listing that broke off part-way is no listing.
  entries->clear();
  return false;
}

bool Win32Files::FindFirstFileA(const std::string& path, DirEntry* entry) {
  // A pattern would match several entries; this names one. The file systems
  // read "<", ">" and '"' as wildcards too, and no name holds them.
  if (path.empty() || path.find_first_of("*?<>\"") != std::string::npos) {
    ::SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  WIN32_FIND_DATAA found;
  UniqueFindHandle find(::FindFirstFileA(path.c_str(), &found));
  if (!find) return false;
  entry->name = found.cFileName;
  entry->attributes = found.dwFileAttributes;
  return true;
}

}  // namespace tv

// The handle-based file operations and the system's folders: each one is the
// Windows call.
#include <windows.h>
// after windows.h, which they need
#include <shlobj.h>

#include "platform/win32/files_win32.h"

namespace tv {
namespace {

HANDLE toHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file.bits()); }

}  // namespace

FileHandle Win32Files::CreateFileA(const std::string& path, DWORD access, DWORD share, DWORD flags) {
  const HANDLE file = ::CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr);
  return file == INVALID_HANDLE_VALUE ? FileHandle{} : FileHandle{reinterpret_cast<std::uintptr_t>(file)};
}

bool Win32Files::GetFinalPathNameByHandleA(FileHandle file, std::string* path) {
  std::string buffer(MAX_PATH, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const ::DWORD length = ::GetFinalPathNameByHandleA(toHandle(file), buffer.data(),
                                                       static_cast<::DWORD>(buffer.size()), VOLUME_NAME_DOS);
    if (length == 0) return false;
    if (length < buffer.size()) {
      buffer.resize(length);
      *path = std::move(buffer);
      return true;
    }
    buffer.assign(length + 1, '\0');  // the size needed, its terminating zero included
  }
  return false;
}

BOOL Win32Files::SetFileAttributesByHandle(FileHandle file, DWORD attributes) {
  FILE_BASIC_INFO info{};  // zero times: left as they are
  info.FileAttributes = attributes;
  return ::SetFileInformationByHandle(toHandle(file), FileBasicInfo, &info, sizeof info);
}

BOOL Win32Files::SetFileDispositionByHandle(FileHandle file, BOOL deleteFile) {
  FILE_DISPOSITION_INFO info{};
  info.DeleteFile = deleteFile;
  return ::SetFileInformationByHandle(toHandle(file), FileDispositionInfo, &info, sizeof info);
}

BOOL Win32Files::CloseHandle(FileHandle file) { return ::CloseHandle(toHandle(file)); }

HRESULT Win32Files::SHGetFolderPathA(int csidl, std::string* path) {
  char buffer[MAX_PATH] = {};
  const HRESULT result = ::SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer);
  if (result == S_OK) *path = buffer;
  return result;
}

}  // namespace tv

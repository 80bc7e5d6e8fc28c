// The handle-based file operations and the system's folders: each one is the
// Windows call.
#include <windows.h>
// after windows.h, which they need
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/win32/files_win32.h"
#include "platform/win32/known_folder_ids.h"

namespace tv {
namespace {

HANDLE toHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file.bits()); }

}  // namespace

FileHandle Win32Files::CreateFileA(const std::string& path, DWORD access, DWORD share, DWORD flags) {
  const HANDLE file = ::CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr);
  return file == INVALID_HANDLE_VALUE ? FileHandle{} : FileHandle{reinterpret_cast<std::uintptr_t>(file)};
}

FileHandle Win32Files::ReOpenFile(FileHandle file, DWORD access, DWORD share, DWORD flags) {
  const HANDLE reopened = ::ReOpenFile(toHandle(file), access, share, flags);
  return reopened == INVALID_HANDLE_VALUE ? FileHandle{} : FileHandle{reinterpret_cast<std::uintptr_t>(reopened)};
}

bool Win32Files::GetFinalPathNameByHandleW(FileHandle file, std::wstring* path) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const ::DWORD length = ::GetFinalPathNameByHandleW(toHandle(file), buffer.data(),
                                                       static_cast<::DWORD>(buffer.size()), VOLUME_NAME_DOS);
    if (length == 0) return false;
    if (length < buffer.size()) {
      buffer.resize(length);
      *path = std::move(buffer);
      return true;
    }
    buffer.assign(length + 1, L'\0');  // the size needed, its terminating zero included
  }
  return false;
}

bool Win32Files::ReadFile(FileHandle file, std::size_t limit, std::string* bytes) {
  bytes->clear();
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(toHandle(file), start, nullptr, FILE_BEGIN)) return false;
  char buffer[65536];
  for (;;) {
    ::DWORD read = 0;
    if (!::ReadFile(toHandle(file), buffer, sizeof buffer, &read, nullptr)) return false;
    if (read == 0) return true;
    if (bytes->size() + read > limit) return false;
    bytes->append(buffer, read);
  }
}

BOOL Win32Files::GetFileInformationByHandle(FileHandle file, FileInformation* information) {
  // Asked class by class: GetFileInformationByHandle itself (and FileIdInfo)
  // also queries the volume, which under Wine is a round trip to the mount
  // manager, a millisecond and more each time.
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  if (!::GetFileInformationByHandleEx(toHandle(file), FileBasicInfo, &basic, sizeof basic) ||
      !::GetFileInformationByHandleEx(toHandle(file), FileStandardInfo, &standard, sizeof standard))
    return FALSE;
  information->attributes = basic.FileAttributes;
  information->numberOfLinks = standard.NumberOfLinks;
  return TRUE;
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

BOOL Win32Files::SetFileDispositionExByHandle(FileHandle file, DWORD flags) {
  // FILE_DISPOSITION_INFO_EX and its class, which the headers give only to
  // programs that ask for Windows 10 as their least system.
  struct {
    ULONG Flags;
  } info{flags};
  constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
  return ::SetFileInformationByHandle(toHandle(file), kFileDispositionInfoEx, &info, sizeof info);
}

BOOL Win32Files::CloseHandle(FileHandle file) { return ::CloseHandle(toHandle(file)); }

HRESULT Win32Files::SHGetKnownFolderPath(KnownFolder folder, std::wstring* path) {
  PWSTR found = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(knownFolderId(folder), 0, nullptr, &found);
  if (result == S_OK) *path = found;
  ::CoTaskMemFree(found);  // also on failure, as the documentation asks
  return result;
}

}  // namespace tv

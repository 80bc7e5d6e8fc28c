// The file operations through kernel32: each one is the Windows call, and
// GetLastError tells why one failed.
#pragma once
#include "platform/files.h"

namespace tv {

class Win32Files : public Files {
 public:
  BOOL SetFileAttributesA(const std::string& path, DWORD attributes) override;
  DWORD GetFileAttributesA(const std::string& path) override;
  BOOL DeleteFileA(const std::string& path) override;
  BOOL RemoveDirectoryA(const std::string& path) override;
  // FindFirstFileA/FindNextFileA on folder + "\*". A folder without entries is
  // listed (empty); an empty path is refused rather than read as the current
  // drive's root.
  bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override;
  bool FindFirstFileA(const std::string& path, DirEntry* entry) override;
  DWORD GetLastError() override;

  // files_win32_handles.cpp
  FileHandle CreateFileA(const std::string& path, DWORD access, DWORD share, DWORD flags) override;
  FileHandle ReOpenFile(FileHandle file, DWORD access, DWORD share, DWORD flags) override;
  bool GetFinalPathNameByHandleW(FileHandle file, std::wstring* path) override;
  BOOL GetFileInformationByHandle(FileHandle file, FileInformation* information) override;
  bool ReadFile(FileHandle file, std::size_t limit, std::string* bytes) override;
  BOOL SetFileAttributesByHandle(FileHandle file, DWORD attributes) override;
  BOOL SetFileDispositionByHandle(FileHandle file, BOOL deleteFile) override;
  BOOL SetFileDispositionExByHandle(FileHandle file, DWORD flags) override;
  BOOL CloseHandle(FileHandle file) override;
  HRESULT SHGetKnownFolderPath(KnownFolder folder, std::wstring* path) override;
  // files_win32_known_folders.cpp
  HRESULT ReadKnownFolderPath(KnownFolder folder, std::wstring* path) override;
};

}  // namespace tv

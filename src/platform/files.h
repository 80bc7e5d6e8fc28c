// The file operations the program calls, paths in the ANSI code page.
#pragma once
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace tv {

inline constexpr DWORD FILE_ATTRIBUTE_READONLY_ = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN_ = 0x02;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM_ = 0x04;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY_ = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE_ = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL_ = 0x80;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT_ = 0x400;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES_ = 0xFFFFFFFFu;

// The errors the file operations report (GetLastError) beyond those of win_types.h.
inline constexpr DWORD ERROR_PATH_NOT_FOUND_ = 3;
inline constexpr DWORD ERROR_NO_MORE_FILES_ = 18;
inline constexpr DWORD ERROR_SHARING_VIOLATION_ = 32;
inline constexpr DWORD ERROR_NOT_SUPPORTED_ = 50;
inline constexpr DWORD ERROR_INVALID_NAME_ = 123;
inline constexpr DWORD ERROR_DIR_NOT_EMPTY_ = 145;
inline constexpr DWORD ERROR_DIRECTORY_ = 267;

struct DirEntry {
  std::string name;  // no folder part
  DWORD attributes = 0;
};

class Files {
 public:
  virtual ~Files() = default;
  virtual BOOL SetFileAttributesA(const std::string& path, DWORD attributes) = 0;
  virtual DWORD GetFileAttributesA(const std::string& path) = 0;
  virtual BOOL DeleteFileA(const std::string& path) = 0;
  virtual BOOL RemoveDirectoryA(const std::string& path) = 0;
  // Every entry of a folder but "." and "..", with its attributes; false when the
  // folder cannot be listed.
  virtual bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) = 0;
  // Why the last operation that failed did.
  virtual DWORD GetLastError() = 0;
};

}  // namespace tv

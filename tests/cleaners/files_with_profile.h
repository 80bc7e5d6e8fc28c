// The files of a platform, but with the profile folder the test says, so the
// folder cleaner's guard of the profile can be tried on a scratch tree.
#pragma once
#include <string>
#include <vector>

#include "platform/files.h"

namespace tv {

// Hands file calls on to another Files and answers one question itself: where the profile folder
// is. The wrapped object is held by reference and must outlive this one. Handles come from it and
// go back to it unchanged, so nothing is tracked here.
class FilesWithProfile : public Files {
 public:
  FilesWithProfile(Files& files, std::string profile) : files_(files), profile_(std::move(profile)) {}

  HRESULT SHGetFolderPathA(int csidl, std::string* path) override {
    // An empty profile means no replacement, and then this lookup goes to the wrapped files just
    // as other folders do. With a profile of "C:\Me", only CSIDL_PROFILE_ gives "C:\Me" and 0,
    // which is success.
    if (csidl != CSIDL_PROFILE_ || profile_.empty()) return files_.SHGetFolderPathA(csidl, path);
    *path = profile_;
    return 0;
  }

  BOOL SetFileAttributesA(const std::string& path, DWORD attributes) override {
    return files_.SetFileAttributesA(path, attributes);
  }
  DWORD GetFileAttributesA(const std::string& path) override { return files_.GetFileAttributesA(path); }
  BOOL DeleteFileA(const std::string& path) override { return files_.DeleteFileA(path); }
  BOOL RemoveDirectoryA(const std::string& path) override { return files_.RemoveDirectoryA(path); }
  bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
    return files_.ListFolder(folder, entries);
  }
  // Has to come from the same object as the calls, or a caller would read an error that does not
  // belong to the call that failed.
  DWORD GetLastError() override { return files_.GetLastError(); }
  FileHandle CreateFileA(const std::string& path, DWORD access, DWORD share, DWORD flags) override {
    return files_.CreateFileA(path, access, share, flags);
  }
  bool GetFinalPathNameByHandleA(FileHandle file, std::string* path) override {
    return files_.GetFinalPathNameByHandleA(file, path);
  }
  BOOL SetFileAttributesByHandle(FileHandle file, DWORD attributes) override {
    return files_.SetFileAttributesByHandle(file, attributes);
  }
  BOOL SetFileDispositionByHandle(FileHandle file, BOOL deleteFile) override {
    return files_.SetFileDispositionByHandle(file, deleteFile);
  }
  BOOL CloseHandle(FileHandle file) override { return files_.CloseHandle(file); }

 private:
  Files& files_;
  std::string profile_;
};

}  // namespace tv

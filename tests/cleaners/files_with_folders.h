// The files of a platform, but with the shell's folders the test says, so the
// folder cleaner's guards of them can be tried on a scratch tree; and a hook
// another program's doing can run from, just before a folder is removed.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tv {

class FilesWithFolders : public Files {
 public:
  // A folder mapped to nothing is one the shell cannot name.
  using Folders = std::map<KnownFolder, std::optional<std::wstring>>;
  FilesWithFolders(Files& files, Folders folders) : files_(files), folders_(std::move(folders)) {}
  // The profile alone (none: as the platform names it).
  FilesWithFolders(Files& files, const std::wstring& profile) : files_(files) {
    if (!profile.empty()) folders_[KnownFolder::Profile] = profile;
  }

  // Runs once, just before a folder is first removed: before it is removed by
  // its path, or opened for deletion.
  std::function<void()> beforeFolderRemoval;

  HRESULT SHGetKnownFolderPath(KnownFolder folder, std::wstring* path) override {
    const auto given = folders_.find(folder);
    if (given == folders_.end()) return files_.SHGetKnownFolderPath(folder, path);
    if (!given->second) return static_cast<HRESULT>(0x80070002u);  // not found
    *path = *given->second;
    return 0;
  }
  // The folders given answer both lookups alike.
  HRESULT ReadKnownFolderPath(KnownFolder folder, std::wstring* path) override {
    if (!folders_.count(folder)) return files_.ReadKnownFolderPath(folder, path);
    return SHGetKnownFolderPath(folder, path);
  }

  BOOL SetFileAttributesA(const std::string& path, DWORD attributes) override {
    return files_.SetFileAttributesA(path, attributes);
  }
  DWORD GetFileAttributesA(const std::string& path) override { return files_.GetFileAttributesA(path); }
  BOOL DeleteFileA(const std::string& path) override { return files_.DeleteFileA(path); }
  BOOL RemoveDirectoryA(const std::string& path) override {
    if (beforeFolderRemoval) std::exchange(beforeFolderRemoval, nullptr)();
    return files_.RemoveDirectoryA(path);
  }
  bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
    return files_.ListFolder(folder, entries);
  }
  bool FindFirstFileA(const std::string& path, DirEntry* entry) override { return files_.FindFirstFileA(path, entry); }
  DWORD GetLastError() override { return files_.GetLastError(); }
  FileHandle CreateFileA(const std::string& path, DWORD access, DWORD share, DWORD flags) override {
    if (beforeFolderRemoval && (access & DELETE_)) {
      const DWORD attributes = files_.GetFileAttributesA(path);
      if (attributes != INVALID_FILE_ATTRIBUTES_ && (attributes & FILE_ATTRIBUTE_DIRECTORY_))
        std::exchange(beforeFolderRemoval, nullptr)();
    }
    return files_.CreateFileA(path, access, share, flags);
  }
  bool GetFinalPathNameByHandleW(FileHandle file, std::wstring* path) override {
    return files_.GetFinalPathNameByHandleW(file, path);
  }
  BOOL GetFileInformationByHandle(FileHandle file, FileInformation* information) override {
    return files_.GetFileInformationByHandle(file, information);
  }
  bool ReadFile(FileHandle file, std::size_t limit, std::string* bytes) override {
    return files_.ReadFile(file, limit, bytes);
  }
  BOOL SetFileAttributesByHandle(FileHandle file, DWORD attributes) override {
    return files_.SetFileAttributesByHandle(file, attributes);
  }
  BOOL SetFileDispositionByHandle(FileHandle file, BOOL deleteFile) override {
    return files_.SetFileDispositionByHandle(file, deleteFile);
  }
  FileHandle ReOpenFile(FileHandle file, DWORD access, DWORD share, DWORD flags) override {
    return files_.ReOpenFile(file, access, share, flags);
  }
  BOOL SetFileDispositionExByHandle(FileHandle file, DWORD flags) override {
    return files_.SetFileDispositionExByHandle(file, flags);
  }
  BOOL CloseHandle(FileHandle file) override { return files_.CloseHandle(file); }

 private:
  Files& files_;
  Folders folders_;
};

}  // namespace tv

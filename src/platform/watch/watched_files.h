// The files, passed through unchanged, watched for the files that a clean
// meant to delete and could not:
// - opening a file for deletion refused because another program holds it
//   (ERROR_SHARING_VIOLATION) or because it may not be deleted
//   (ERROR_ACCESS_DENIED);
// - its attributes or its delete disposition refused through the handle;
// - a file whose disposition was set but that is still in its folder once
//   its handle is closed (another program held it with deletion shared):
//   checked by one listing per folder in collect(), not one query per name.
// Entries passed over on purpose (links, hidden and system files, protected
// folders) are never opened for deletion, so they are not reported.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/watch/not_erased.h"

namespace tv {

class WatchedFiles : public Files {
 public:
  WatchedFiles(Files& inner, NotErased& notErased) : inner_(inner), notErased_(notErased) {}

  BOOL SetFileAttributesA(const std::string& path, DWORD attributes) override {
    return inner_.SetFileAttributesA(path, attributes);
  }
  DWORD GetFileAttributesA(const std::string& path) override { return inner_.GetFileAttributesA(path); }
  BOOL DeleteFileA(const std::string& path) override;
  BOOL RemoveDirectoryA(const std::string& path) override { return inner_.RemoveDirectoryA(path); }
  bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
    return inner_.ListFolder(folder, entries);
  }
  DWORD GetLastError() override { return inner_.GetLastError(); }
  FileHandle CreateFileA(const std::string& path, DWORD access, DWORD share, DWORD flags) override;
  bool GetFinalPathNameByHandleA(FileHandle file, std::string* path) override {
    return inner_.GetFinalPathNameByHandleA(file, path);
  }
  BOOL SetFileAttributesByHandle(FileHandle file, DWORD attributes) override;
  BOOL SetFileDispositionByHandle(FileHandle file, BOOL deleteFile) override;
  BOOL CloseHandle(FileHandle file) override;
  HRESULT SHGetFolderPathA(int csidl, std::string* path) override { return inner_.SHGetFolderPathA(csidl, path); }

  // Reports the files whose deletion was set and that are still there.
  void collect();

 private:
  struct Open {
    std::string path;
    bool deleting = false;
  };
  void refused(const std::string& path);

  Files& inner_;
  NotErased& notErased_;
  std::map<FileHandle, Open> forDeletion_;                     // handles opened with DELETE access
  struct Closed {
    std::string name;
    std::size_t slot;  // its place among the items not erased
  };
  std::map<std::string, std::vector<Closed>> closedDeletes_;  // by folder
};

}  // namespace tv

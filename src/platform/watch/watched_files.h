// The files, passed through unchanged, watched for what a clean left in the
// folders it emptied. Every folder listed while an option runs is one the
// folder cleaner empties (it lists a folder only once it has checked it), so
// every entry those listings show was met by the clean. Once the clean is
// over, collect() lists each such folder once more (not one query per name)
// and reports each entry met that is still there, whatever kept it (held by
// another program, refused, a name the system reads as another, a path too
// long for the ANSI calls...), but for what is kept on purpose (see
// kept_on_purpose.h). A sub-folder still there is reported when the clean
// could not list it, its content unknown; one it emptied is no item itself
// (the cache keeps its own), and what it still holds is judged like the rest.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/watch/not_erased.h"

namespace tv {

class WatchedFiles : public Files {
 public:
  WatchedFiles(Files& inner, Text& text, NotErased& notErased) : inner_(inner), text_(text), notErased_(notErased) {}

  BOOL SetFileAttributesA(const std::string& path, DWORD attributes) override {
    return inner_.SetFileAttributesA(path, attributes);
  }
  DWORD GetFileAttributesA(const std::string& path) override { return inner_.GetFileAttributesA(path); }
  BOOL DeleteFileA(const std::string& path) override { return inner_.DeleteFileA(path); }
  BOOL RemoveDirectoryA(const std::string& path) override { return inner_.RemoveDirectoryA(path); }
  bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override;
  bool FindFirstFileA(const std::string& path, DirEntry* entry) override { return inner_.FindFirstFileA(path, entry); }
  DWORD GetLastError() override { return inner_.GetLastError(); }
  FileHandle CreateFileA(const std::string& path, DWORD access, DWORD share, DWORD flags) override {
    return inner_.CreateFileA(path, access, share, flags);
  }
  bool GetFinalPathNameByHandleW(FileHandle file, std::wstring* path) override {
    return inner_.GetFinalPathNameByHandleW(file, path);
  }
  BOOL GetFileInformationByHandle(FileHandle file, FileInformation* information) override {
    return inner_.GetFileInformationByHandle(file, information);
  }
  bool ReadFile(FileHandle file, std::size_t limit, std::string* bytes) override {
    return inner_.ReadFile(file, limit, bytes);
  }
  BOOL SetFileAttributesByHandle(FileHandle file, DWORD attributes) override {
    return inner_.SetFileAttributesByHandle(file, attributes);
  }
  BOOL SetFileDispositionByHandle(FileHandle file, BOOL deleteFile) override {
    return inner_.SetFileDispositionByHandle(file, deleteFile);
  }
  FileHandle ReOpenFile(FileHandle file, DWORD access, DWORD share, DWORD flags) override {
    return inner_.ReOpenFile(file, access, share, flags);
  }
  BOOL SetFileDispositionExByHandle(FileHandle file, DWORD flags) override {
    return inner_.SetFileDispositionExByHandle(file, flags);
  }
  BOOL CloseHandle(FileHandle file) override { return inner_.CloseHandle(file); }
  HRESULT SHGetKnownFolderPath(KnownFolder folder, std::wstring* path) override {
    return inner_.SHGetKnownFolderPath(folder, path);
  }
  HRESULT ReadKnownFolderPath(KnownFolder folder, std::wstring* path) override {
    return inner_.ReadKnownFolderPath(folder, path);
  }

  // Reports what the folders listed so far still hold, and forgets them.
  void collect();

 private:
  struct Folder {
    std::size_t slot;                  // its place among the items not erased
    std::map<std::string, DWORD> met;  // every name its listings showed, with its attributes
  };

  Files& inner_;
  Text& text_;
  NotErased& notErased_;
  std::map<std::string, Folder> folders_;  // by path as listed, without a trailing backslash
};

}  // namespace tv

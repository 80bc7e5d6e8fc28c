// Files read the way Windows' ANSI calls read a path, over the stand-in's,
// which takes every name literally and has no length limit:
// - a path of MAX_PATH (260) characters or more is refused
//   (ERROR_FILENAME_EXCED_RANGE), in the "\\?\" form too: the ANSI calls
//   convert it in a buffer of that size; a folder is listed by the pattern
//   "folder\*", which must fit as well;
// - a plain path (not "\\?\") is read as Win32 reads it: each name loses its
//   trailing dots and spaces ("x." names "x"), and a last name that is a
//   device ("con", "nul", "com1", "aux.txt") names that device, which is
//   neither a file nor a folder (ERROR_ACCESS_DENIED when opened, nothing when
//   asked for its attributes or listed).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/files.h"

namespace tv {

class AnsiPathRules : public Files {
 public:
  static constexpr DWORD ERROR_FILENAME_EXCED_RANGE_ = 206;
  static constexpr std::size_t kMaxPath = 260;

  explicit AnsiPathRules(Files& files) : files_(files) {}

  BOOL SetFileAttributesA(const std::string& path, DWORD attributes) override {
    const std::optional<std::string> read = readFile(path);
    return read ? passed(files_.SetFileAttributesA(*read, attributes)) : FALSE_;
  }
  DWORD GetFileAttributesA(const std::string& path) override {
    const std::optional<std::string> read = readFile(path, ERROR_FILE_NOT_FOUND_);
    return read ? passed(files_.GetFileAttributesA(*read)) : INVALID_FILE_ATTRIBUTES_;
  }
  BOOL DeleteFileA(const std::string& path) override {
    const std::optional<std::string> read = readFile(path);
    return read ? passed(files_.DeleteFileA(*read)) : FALSE_;
  }
  BOOL RemoveDirectoryA(const std::string& path) override {
    const std::optional<std::string> read = readFile(path);
    return read ? passed(files_.RemoveDirectoryA(*read)) : FALSE_;
  }
  bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
    entries->clear();
    const std::optional<std::string> read = readFile(folder + "\\*", ERROR_PATH_NOT_FOUND_);
    if (!read) return false;
    return passed(files_.ListFolder(read->substr(0, read->size() - 2), entries));
  }
  bool FindFirstFileA(const std::string& path, DirEntry* entry) override {
    const std::optional<std::string> read = readFile(path, ERROR_FILE_NOT_FOUND_);
    return read ? passed(files_.FindFirstFileA(*read, entry)) : false;
  }
  DWORD GetLastError() override { return own_ ? error_ : files_.GetLastError(); }
  FileHandle CreateFileA(const std::string& path, DWORD access, DWORD share, DWORD flags) override {
    const std::optional<std::string> read = readFile(path);
    return read ? passed(files_.CreateFileA(*read, access, share, flags)) : FileHandle{};
  }
  bool GetFinalPathNameByHandleW(FileHandle file, std::wstring* path) override {
    return passed(files_.GetFinalPathNameByHandleW(file, path));
  }
  BOOL GetFileInformationByHandle(FileHandle file, FileInformation* information) override {
    return passed(files_.GetFileInformationByHandle(file, information));
  }
  bool ReadFile(FileHandle file, std::size_t limit, std::string* bytes) override {
    return files_.ReadFile(file, limit, bytes);
  }
  BOOL SetFileAttributesByHandle(FileHandle file, DWORD attributes) override {
    return passed(files_.SetFileAttributesByHandle(file, attributes));
  }
  BOOL SetFileDispositionByHandle(FileHandle file, BOOL deleteFile) override {
    return passed(files_.SetFileDispositionByHandle(file, deleteFile));
  }
  FileHandle ReOpenFile(FileHandle file, DWORD access, DWORD share, DWORD flags) override {
    const FileHandle reopened = files_.ReOpenFile(file, access, share, flags);
    passed(reopened ? TRUE_ : FALSE_);
    return reopened;
  }
  BOOL SetFileDispositionExByHandle(FileHandle file, DWORD flags) override {
    return passed(files_.SetFileDispositionExByHandle(file, flags));
  }
  BOOL CloseHandle(FileHandle file) override { return passed(files_.CloseHandle(file)); }
  HRESULT SHGetKnownFolderPath(KnownFolder folder, std::wstring* path) override {
    return files_.SHGetKnownFolderPath(folder, path);
  }
  HRESULT ReadKnownFolderPath(KnownFolder folder, std::wstring* path) override {
    return files_.ReadKnownFolderPath(folder, path);
  }

 private:
  template <class Result>
  Result passed(Result result) {
    own_ = false;
    return result;
  }

  // The path the system reads, or nothing when it refuses it; `device` is the
  // error for a path that names a device.
  std::optional<std::string> readFile(const std::string& path, DWORD device = ERROR_ACCESS_DENIED_) {
    if (path.size() >= kMaxPath) return refuse(ERROR_FILENAME_EXCED_RANGE_);
    if (path.starts_with("\\\\?\\")) return path;
    std::string read;
    std::size_t start = 0;
    std::string last;
    while (true) {
      const std::size_t end = path.find_first_of("\\/", start);
      std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (name != "." && name != "..")
        while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
      read += name;
      last = name;
      if (end == std::string::npos) break;
      read += path[end];
      start = end + 1;
    }
    if (isDevice(last)) return refuse(device);
    return read;
  }

  static bool isDevice(const std::string& name) {
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    base = upperAscii(base);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
    return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' && base[3] <= '9';
  }

  std::nullopt_t refuse(DWORD error) {
    own_ = true;
    error_ = error;
    return std::nullopt;
  }

  Files& files_;
  bool own_ = false;
  DWORD error_ = 0;
};

}  // namespace tv

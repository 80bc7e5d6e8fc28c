// A fresh folder in the prefix's temp folder for a test's files, removed
// afterwards with all it holds, and the Unix side of Wine for what a Windows
// program cannot make there (symbolic links).
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/win32/unix_shell.h"

namespace tv {

inline bool underWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

// Waits (a bounded while) for something another process does.
inline bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    Sleep(10);
  }
  return done();
}

inline bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A fresh folder in the temp folder, removed afterwards with all it holds.
class ScratchFolder {
 public:
  ScratchFolder() {
    static int counter = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    path_ =
        std::string(temp) + "tolvane-files-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    EXPECT_TRUE(CreateDirectoryA(path_.c_str(), nullptr)) << path_;
  }
  ~ScratchFolder() {
    for (HANDLE held : held_) CloseHandle(held);
    // Links (Wine's deletes go through them) are left to the Unix side.
    if (underWine() && runUnixShell(path_ + "\\..", "rm -rf '" + name() + "'")) {
      eventually([this] { return !exists(path_); });
    }
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string name() const { return path_.substr(path_.find_last_of('\\') + 1); }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

  void makeFile(const std::string& name) {
    HANDLE file = CreateFileA((*this / name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    ::DWORD written = 0;
    WriteFile(file, "x", 1, &written, nullptr);
    CloseHandle(file);
  }
  void makeFolder(const std::string& name) { ASSERT_TRUE(CreateDirectoryA((*this / name).c_str(), nullptr)) << name; }
  // Open elsewhere without sharing deletion, until the folder goes.
  void hold(const std::string& name) {
    HANDLE file = CreateFileA((*this / name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    held_.push_back(file);
  }

 private:
  std::string path_;
  std::vector<HANDLE> held_;
};

}  // namespace tv

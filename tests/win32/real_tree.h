// A test tree on the real files: a scratch folder in the prefix's temp
// folder, with what only Wine's Unix side can make there.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/cleaners/clear_d_cases.h"
#include "tests/win32/scratch_folder.h"

namespace tv {

// Builds a test's files and folders in a scratch folder on the real file system, taking names
// relative to it with backslashes. Plain files, folders, attributes and hard links go through
// Win32 calls; symbolic links, moves, immutable folders and host-made names go through a shell
// script run by onUnixSide, which needs Wine. Held handles and immutable folders are remembered,
// so that the destructor can undo them before scratch_ is destroyed.
class RealTree : public clear_d_cases::TestTree {
 public:
  RealTree() : root_(wide(scratch_.path())) {}
  ~RealTree() override {
    // scratch_ is destroyed after this body; a file still held without delete sharing, or a folder
    // still under chattr +i, would stand in the way of removing the tree.
    for (HANDLE held : held_) CloseHandle(held);
    for (const std::wstring& folder : immutable_) onUnixSide(L"chattr -i '" + unix(folder) + L"' && ");
  }
  std::wstring root() const override { return root_; }
  void folder(const std::wstring& path) override {
    ASSERT_TRUE(CreateDirectoryW(full(path).c_str(), nullptr)) << narrow(path);
  }
  void file(const std::wstring& path) override {
    HANDLE file = CreateFileW(full(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << narrow(path);
    CloseHandle(file);
  }
  void setAttributes(const std::wstring& path, tv::DWORD attributes) override {
    ASSERT_TRUE(SetFileAttributesW(full(path).c_str(), attributes)) << narrow(path);
  }
  void hold(const std::wstring& path) override {
    // Without FILE_SHARE_DELETE, a delete or rename by others is refused while this handle is
    // open. FILE_FLAG_BACKUP_SEMANTICS lets the same call open a folder too.
    HANDLE file = CreateFileW(full(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << narrow(path);
    held_.push_back(file);
  }
  void links(const std::vector<std::pair<std::wstring, std::wstring>>& links) override {
    std::wstring script;
    for (const auto& [at, target] : links) {
      // A relative link target is resolved from the folder holding the link, so each backslash in
      // the link's name costs one step up: a link a\b to c\d becomes ln -s '../c/d' 'a/b'.
      std::wstring up;
      for (wchar_t c : at)
        if (c == L'\\') up += L"../";
      script += L"ln -s '" + up + unix(target) + L"' '" + unix(at) + L"' && ";
    }
    onUnixSide(script);
  }
  void hostFolders(const std::vector<std::wstring>& paths) override {
    std::wstring script;
    for (const std::wstring& path : paths) script += L"mkdir '" + unix(path) + L"' && ";
    onUnixSide(script);
  }
  void hostFiles(const std::vector<std::wstring>& paths) override {
    std::wstring script;
    for (const std::wstring& path : paths) script += L"echo x > '" + unix(path) + L"' && ";
    onUnixSide(script);
  }
  void hardLink(const std::wstring& at, const std::wstring& target) override {
    ASSERT_TRUE(CreateHardLinkW(full(at).c_str(), full(target).c_str(), nullptr)) << narrow(at);
  }
  void move(const std::wstring& from, const std::wstring& to) override {
    onUnixSide(L"mv '" + unix(from) + L"' '" + unix(to) + L"' && ");
  }
  std::wstring shortName(const std::wstring& path) override {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetShortPathNameW(full(path).c_str(), buffer, MAX_PATH);
    // GetShortPathNameW returns 0 on failure and the size it needs when the buffer is too small;
    // neither leaves a name to use.
    if (length == 0 || length >= MAX_PATH) return L"";
    const std::wstring shortPath(buffer, length);
    const std::wstring name = shortPath.substr(shortPath.rfind(L'\\') + 1);
    return name == path ? L"" : name;  // no other name: nothing new to try
  }
  void refuseRemovalIn(const std::wstring& folder) override {
    onUnixSide(L"chattr +i '" + unix(folder) + L"' && ");
    immutable_.push_back(folder);
  }
  bool exists(const std::wstring& path) override { return attributes(path) != INVALID_FILE_ATTRIBUTES; }
  // Asked in the "\\?\" form, so that "x." names "x." and not "x".
  tv::DWORD attributes(const std::wstring& path) override {
    return GetFileAttributesW((L"\\\\?\\" + full(path)).c_str());
  }

 private:
  static std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
  static std::string narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }
  static std::wstring unix(std::wstring path) {
    for (wchar_t& c : path)
      if (c == L'\\') c = L'/';
    return path;
  }
  // Runs a script of commands each ending in "&& " from the Unix side, in the
  // tree's root, and waits for it.
  void onUnixSide(const std::wstring& script) {
    ASSERT_TRUE(underWine()) << "made from Wine's Unix side";
    // The && chain lets .made appear only once the commands before it have succeeded. It is
    // deleted after the wait, or the next script would seem finished at once.
    ASSERT_TRUE(runUnixShellW(root_, script + L"touch .made"));
    ASSERT_TRUE(eventually([this] { return exists(L".made"); })) << "the Unix side did not finish";
    DeleteFileW(full(L".made").c_str());
  }
  std::wstring full(const std::wstring& path) const { return root_ + L"\\" + path; }

  // Must stay declared before root_, which is built from its path.
  ScratchFolder scratch_;
  std::wstring root_;
  std::vector<HANDLE> held_;
  std::vector<std::wstring> immutable_;  // chattr +i until the tree goes
};

}  // namespace tv

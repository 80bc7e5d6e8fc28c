// A test tree on the stand-in's files: a folder "tree" on a scratch drive C:.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/standin/files_standin.h"
#include "tests/cleaners/clear_d_cases.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {

class StandinTree : public clear_d_cases::TestTree {
 public:
  StandinTree(ScratchDrive& drive, StandinFiles& files, Text& text) : drive_(drive), files_(files), text_(text) {
    std::filesystem::create_directories(drive.root() / "tree");
  }
  std::wstring root() const override { return L"C:\\tree"; }
  void folder(const std::wstring& path) override { std::filesystem::create_directories(host(path)); }
  void file(const std::wstring& path) override { makeHostFile(host(path)); }
  void setAttributes(const std::wstring& path, DWORD attributes) override {
    // A failed assertion leaves only this method; the calling case runs on.
    ASSERT_TRUE(files_.SetFileAttributesA(windows(path), attributes));
  }
  void hold(const std::wstring& path) override { files_.holdInUse(windows(path)); }
  void links(const std::vector<std::pair<std::wstring, std::wstring>>& links) override {
    // The target comes first and need not exist yet, unlike a hard link's.
    for (const auto& [at, target] : links) std::filesystem::create_symlink(host(target), host(at));
  }
  void hostFolders(const std::vector<std::wstring>& paths) override {
    for (const std::wstring& path : paths) folder(path);
  }
  void hostFiles(const std::vector<std::wstring>& paths) override {
    for (const std::wstring& path : paths) file(path);
  }
  void hardLink(const std::wstring& at, const std::wstring& target) override {
    std::filesystem::create_hard_link(host(target), host(at));
  }
  void move(const std::wstring& from, const std::wstring& to) override {
    std::filesystem::rename(host(from), host(to));
  }
  std::wstring shortName(const std::wstring&) override { return L""; }  // the host makes none
  void refuseRemovalIn(const std::wstring& folder) override { files_.refuseRemovalIn(host(folder)); }
  bool exists(const std::wstring& path) override {
    std::error_code error;
    // Looks at a link itself, not its target, so a dangling link still exists; an error counts as
    // absent.
    return std::filesystem::exists(std::filesystem::symlink_status(host(path), error));
  }
  DWORD attributes(const std::wstring& path) override { return files_.GetFileAttributesA(windows(path)); }

 private:
  std::string windows(const std::wstring& path) const { return text_.ToAnsi(root() + L"\\" + path); }
  std::filesystem::path host(const std::wstring& path) const {
    std::filesystem::path result = drive_.root() / "tree";
    std::size_t start = 0;
    while (start <= path.size()) {
      // For "a\b" end is 1, then 3, and start goes 0, 2, 4, past the size of 3. Without min, npos
      // + 1 would wrap to 0 and the loop would never end.
      const std::size_t end = std::min(path.find(L'\\', start), path.size());
      result /= hostName(path.substr(start, end - start));
      start = end + 1;
    }
    return result;
  }

  // All three are borrowed and must outlive the tree.
  ScratchDrive& drive_;
  StandinFiles& files_;
  Text& text_;
};

}  // namespace tv

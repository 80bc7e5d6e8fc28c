// The folder cleaner on the real files of this prefix, in scratch folders of
// its temp folder; links are made from the Unix side, as a user's would be.
#include <windows.h>

#include <gtest/gtest.h>

#include "cleaners/clear_d.h"
#include "platform/win32/files_win32.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/text_win32.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/clear_d_cases.h"
#include "tests/cleaners/files_with_profile.h"
#include "tests/win32/scratch_folder.h"

namespace tv {
namespace {

using namespace clear_d_cases;

class RealTree : public TestTree {
 public:
  RealTree() : root_(wide(scratch_.path())) {}
  ~RealTree() override {
    for (HANDLE held : held_) CloseHandle(held);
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
    HANDLE file = CreateFileW(full(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << narrow(path);
    held_.push_back(file);
  }
  void links(const std::vector<std::pair<std::wstring, std::wstring>>& links) override {
    ASSERT_TRUE(underWine()) << "links are made from Wine's Unix side";
    std::string script;
    for (const auto& [at, target] : links) {
      std::string up;
      for (wchar_t c : at)
        if (c == L'\\') up += "../";
      script += "ln -s '" + up + unix(target) + "' '" + unix(at) + "' && ";
    }
    ASSERT_TRUE(runUnixShell(scratch_.path(), script + "touch .made"));
    ASSERT_TRUE(eventually([this] { return exists(L".made"); })) << "the links were not made";
    DeleteFileW(full(L".made").c_str());
  }
  bool exists(const std::wstring& path) override { return attributes(path) != INVALID_FILE_ATTRIBUTES; }
  tv::DWORD attributes(const std::wstring& path) override { return GetFileAttributesW(full(path).c_str()); }

 private:
  static std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
  static std::string narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }
  static std::string unix(const std::wstring& path) {
    std::string out = narrow(path);
    for (char& c : out)
      if (c == '\\') c = '/';
    return out;
  }
  std::wstring full(const std::wstring& path) const { return root_ + L"\\" + path; }

  ScratchFolder scratch_;
  std::wstring root_;
  std::vector<HANDLE> held_;
};

TEST(ClearDWin32, EachCaseOnTheRealFiles) {
  Win32Text text;
  Win32Files files;
  Win32Registry registry;
  for (const ClearCase& c : Cases()) {
    RealTree tree;
    FilesWithProfile withProfile(files, c.profile ? text.ToAnsi(tree.root() + L"\\" + c.profile) : "");
    check(c, tree, [&](const std::wstring& folder) {
      CleanerHarness harness(registry, text, false, {.files = &withProfile});
      ClearD(harness.context, folder);
      return harness.lines();
    });
  }
}

}  // namespace
}  // namespace tv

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
#include "tests/cleaners/clear_d_guard_cases.h"
#include "tests/cleaners/files_with_folders.h"
#include "tests/win32/scratch_folder.h"

namespace tv {
namespace {

using namespace clear_d_cases;

class RealTree : public TestTree {
 public:
  RealTree() : root_(wide(scratch_.path())) {}
  ~RealTree() override {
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
    HANDLE file = CreateFileW(full(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << narrow(path);
    held_.push_back(file);
  }
  void links(const std::vector<std::pair<std::wstring, std::wstring>>& links) override {
    std::wstring script;
    for (const auto& [at, target] : links) {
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
    ASSERT_TRUE(runUnixShellW(root_, script + L"touch .made"));
    ASSERT_TRUE(eventually([this] { return exists(L".made"); })) << "the Unix side did not finish";
    DeleteFileW(full(L".made").c_str());
  }
  std::wstring full(const std::wstring& path) const { return root_ + L"\\" + path; }

  ScratchFolder scratch_;
  std::wstring root_;
  std::vector<HANDLE> held_;
  std::vector<std::wstring> immutable_;  // chattr +i until the tree goes
};

void runOnTheRealFiles(const std::vector<ClearCase>& cases) {
  Win32Text text;
  Win32Files files;
  Win32Registry registry;
  for (const ClearCase& c : cases) {
    RealTree tree;
    check(c, tree, files, [&](Files& withFolders, const std::function<void(CleanerContext&)>& step) {
      CleanerHarness harness(registry, text, false, {.files = &withFolders});
      step(harness.context);
      return harness.lines();
    });
  }
}

TEST(ClearDWin32, EachCaseOnTheRealFiles) { runOnTheRealFiles(Cases()); }

TEST(ClearDWin32, EachGuardCaseOnTheRealFiles) { runOnTheRealFiles(GuardCases()); }

// A file another program has open, sharing deletion: its deletion is set, but
// it stays until that program closes it, so it gets no line; the file beside
// it, open nowhere else, goes with its line at once.
TEST(ClearDWin32, AFileOpenElsewhereSharingDeletionGetsNoLineAndGoesWhenClosed) {
  RealTree tree;
  const auto in = [](const RealTree& t, const std::wstring& path) { return t.root() + L"\\" + path; };
  tree.folder(L"clean");
  tree.file(L"clean\\alone.txt");
  tree.file(L"clean\\shared.txt");
  const std::wstring shared = in(tree, L"clean\\shared.txt");
  HANDLE other = CreateFileW(shared.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  Win32Text text;
  Win32Files files;
  Win32Registry registry;
  CleanerHarness harness(registry, text, false, {.files = &files});
  ClearD(harness.context, in(tree, L"clean"));
  EXPECT_EQ(harness.lines(), std::vector<std::wstring>{L"-->" + in(tree, L"clean\\alone.txt")});
  EXPECT_EQ(GetFileAttributesW(in(tree, L"clean\\alone.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  CloseHandle(other);
  EXPECT_EQ(GetFileAttributesW(shared.c_str()), INVALID_FILE_ATTRIBUTES) << "its deletion was set";
}

}  // namespace
}  // namespace tv

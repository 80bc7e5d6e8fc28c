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
#include "tests/win32/real_tree.h"
#include "tests/win32/scratch_folder.h"

namespace tv {
namespace {

using namespace clear_d_cases;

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

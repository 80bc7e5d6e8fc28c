// kernel32 itself: the answers the stand-in kernel is held to, and MemoryBlock
// on it.
#include "platform/win32/kernel_win32.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/cleaners/memory_block_cases.h"
#include "tests/platform/kernel_cases.h"
#include "tests/win32/scoped_environment.h"
#include "tests/win32/scratch_folder.h"

namespace tv {
namespace {

// Win32Kernel is held to the shared kernel cases here, with further tests whose expected values
// come from direct system calls. Tests that change variables or the current folder do so through a
// ScopedEnvironment. The constant is set as the last error to show that a successful call leaves
// it as it was.
constexpr ::DWORD kPoisonError = 0xdeadbeef;

TEST(Win32Kernel, AnswersAsTheStandinIsHeldTo) {
  Win32Kernel kernel;
  kernel_cases::runAll(kernel);
}

TEST(Win32Kernel, TempPathAnswersForTheBufferItIsGiven) {
  Win32Kernel kernel;
  wchar_t path[MAX_PATH + 1] = {};
  const ::DWORD length = ::GetTempPathW(MAX_PATH + 1, path);
  ASSERT_GT(length, 0u);
  ASSERT_EQ(path[length - 1], L'\\');
  SetLastError(kPoisonError);
  kernel_cases::checkTempPath(kernel, std::wstring(path, length));
  EXPECT_EQ(GetLastError(), kPoisonError) << "success leaves the last error alone";
}

TEST(Win32Kernel, EnvironmentAnswersAsTheStandinIsHeldTo) {
  Win32Kernel kernel;
  ScratchFolder scratch;
  scratch.makeFolder("cwd");
  const std::string cwd = scratch / "cwd";
  const std::wstring current(cwd.begin(), cwd.end());
  ScopedEnvironment environment;  // put back before the scratch folder goes
  environment.setCurrentFolder(current);
  kernel_cases::runEnvironmentCases(
      kernel, [&](const std::wstring& name, const std::optional<std::wstring>& value) { environment.set(name, value); },
      current);
}

TEST(Win32Kernel, TempPathIsTheWindowsFolderWithNoVariableToReadItFrom) {
  Win32Kernel kernel;
  wchar_t windows[MAX_PATH];
  const ::UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  ASSERT_TRUE(length > 0 && length < MAX_PATH);
  ScopedEnvironment environment;
  // GetTempPathW tries these three in this order and falls back to the Windows folder, so one left
  // set would give another answer.
  for (const wchar_t* name : {L"TMP", L"TEMP", L"USERPROFILE"}) environment.set(name, std::nullopt);
  // The Windows folder comes without a trailing backslash, while a temp path ends in one.
  kernel_cases::checkTempPath(kernel, std::wstring(windows, length) + L"\\");
}

TEST(Win32Kernel, AnEmptyVariableLeavesTheLastErrorAlone) {
  Win32Kernel kernel;
  ScopedEnvironment environment;
  environment.set(L"TOLVANE_CASE", L"");
  std::wstring value = L"stale";
  // An empty variable and an absent one both give length 0; only the last error tells them apart,
  // so the poison has to survive. The stale text has to be cleared all the same.
  SetLastError(kPoisonError);
  EXPECT_EQ(kernel.GetEnvironmentVariableW(L"TOLVANE_CASE", &value), 0u);
  EXPECT_EQ(value, L"");
  EXPECT_EQ(GetLastError(), kPoisonError);
}

TEST(Win32Kernel, MemoryBlockEdgeCases) {
  Win32Kernel kernel;
  memory_block_cases::runAll(kernel);
}

}  // namespace
}  // namespace tv

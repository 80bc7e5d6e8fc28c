// The stand-in kernel: the cases kernel32 answers too, the environment a test
// sets, and the faults a test injects.
#include "platform/standin/kernel_standin.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <string>

#include "tests/platform/kernel_cases.h"

namespace tv {
namespace {

using Op = StandinKernel::Op;

TEST(StandinKernel, AnswersAsKernel32Does) {
  StandinKernel kernel;
  kernel_cases::runAll(kernel);
  // Region's destructor drops the result of its release, so this count is what reveals one that
  // failed.
  EXPECT_EQ(kernel.regionCount(), 0) << "every case gave its regions back";
}

TEST(StandinKernel, EnvironmentAnswersAsKernel32Does) {
  StandinKernel kernel;
  auto set = [&kernel](const std::wstring& name, const std::optional<std::wstring>& value) {
    kernel.setEnvironmentVariable(name, value);
  };
  // The second folder has a lower-case drive letter and lies directly below the root, so its
  // parent is the bare "d:". The expected paths keep the letter as the folder spells it.
  for (const std::wstring current : {L"C:\\work\\cwd", L"d:\\cwd"}) {
    SCOPED_TRACE(std::string(current.begin(), current.end()));
    kernel.setCurrentDirectory(current);
    kernel_cases::runEnvironmentCases(kernel, set, current);
  }
}

TEST(StandinKernel, TempPathFailsWithNoVariableToReadItFrom) {
  // Windows would name its own folder; the stand-in has none.
  StandinKernel kernel;
  wchar_t buffer[16] = L"untouched";
  EXPECT_EQ(kernel.GetTempPathW(16, buffer), 0u);
  EXPECT_EQ(kernel.GetLastError(), ERROR_ENVVAR_NOT_FOUND_);
  // A failure for want of a variable leaves the buffer as it was, whereas a buffer that is too
  // small gets a zero in its first character.
  EXPECT_EQ(std::wstring(buffer), L"untouched");
  kernel.setEnvironmentVariable(L"TMP", L"");
  EXPECT_EQ(kernel.GetTempPathW(16, buffer), 0u) << "an empty TMP names nothing";
}

TEST(StandinKernel, TheTempPathSetIsTmp) {
  StandinKernel kernel;
  kernel.setTempPath("C:\\users\\me\\Temp");
  kernel_cases::checkTempPath(kernel, L"C:\\users\\me\\Temp\\");
  std::wstring value;
  // The variable keeps the 16 characters as given, without a trailing backslash; GetTempPathW adds
  // that when it answers.
  EXPECT_EQ(kernel.GetEnvironmentVariableW(L"TMP", &value), 16u);
  EXPECT_EQ(value, L"C:\\users\\me\\Temp");
  // A path that already ends in a backslash must not gain a second one.
  kernel.setTempPath("D:\\t\\");
  kernel_cases::checkTempPath(kernel, L"D:\\t\\");
}

TEST(StandinKernel, FullPathsAsTheSystemReadsThem) {
  // What the shared cases cannot set up on a real system: another drive, a
  // current folder on a share, and paths that climb above their root.
  const struct {
    const wchar_t* path;
    const wchar_t* current;
    const wchar_t* full;
  } cases[] = {
      {L"D:", L"C:\\work", L"D:\\"},
      {L"d:sub", L"C:\\work", L"D:\\sub"},
      {L"c:sub", L"C:\\work", L"C:\\work\\sub"},
      {L"sub", L"\\\\server\\share\\cwd", L"\\\\server\\share\\cwd\\sub"},
      {L"\\sub", L"\\\\server\\share\\cwd", L"\\\\server\\share\\sub"},
      {L"..\\..\\..", L"\\\\server\\share\\cwd", L"\\\\server\\share\\"},
      {L"//server/share/a", L"C:\\work", L"\\\\server\\share\\a"},
      {L"..\\..\\x", L"C:\\work", L"C:\\x"},
      {L"C:\\..", L"D:\\work", L"C:\\"},
      {L"\\\\?\\C:\\a\\..\\b", L"C:\\work", L"\\\\?\\C:\\a\\..\\b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path, c.path + std::wcslen(c.path)));
    // Climbing stops at the root, which for a share is "\\server\share\", so three ".." from its
    // cwd end there. "d:sub" with the current folder on C: starts from D:'s root, while "c:sub"
    // matches C: despite its case and starts from the current folder. A path beginning with "\\?\"
    // comes back unchanged, its ".." included.
    EXPECT_EQ(fullPathName(c.path, c.current), c.full);
  }
}

TEST(StandinKernel, LockedPagesAreTrackedUntilUnlockedOrDecommitted) {
  StandinKernel kernel;
  // Two pages, so that locking ten bytes can be shown to lock the whole first page and leave its
  // neighbour alone.
  kernel_cases::Region region(kernel, 2);
  char* base = region.get();
  EXPECT_FALSE(kernel.VirtualUnlock(base, 10));
  EXPECT_EQ(kernel.GetLastError(), ERROR_NOT_LOCKED_);
  ASSERT_TRUE(kernel.VirtualLock(base, 10));
  EXPECT_TRUE(kernel.isLocked(base));
  EXPECT_FALSE(kernel.isLocked(base + kernel_cases::kPage));
  // Size 0 from the region's base decommits all of it. The pages stay reserved, which is why the
  // lock below has nothing to hold.
  ASSERT_TRUE(kernel.VirtualFree(base, 0, MEM_DECOMMIT_));
  EXPECT_FALSE(kernel.isLocked(base)) << "decommitting unlocks";
  EXPECT_FALSE(kernel.VirtualLock(base, 10)) << "nothing committed to lock";
}

TEST(StandinKernel, InjectedFaultsFailTheCallAndChangeNothing) {
  StandinKernel kernel;
  kernel.failNext(Op::VirtualAlloc, ERROR_NOT_ENOUGH_MEMORY_);
  EXPECT_EQ(kernel.VirtualAlloc(nullptr, 100, MEM_COMMIT_, PAGE_READWRITE_), nullptr);
  EXPECT_EQ(kernel.GetLastError(), ERROR_NOT_ENOUGH_MEMORY_);
  EXPECT_EQ(kernel.regionCount(), 0);

  kernel_cases::Region region(kernel, 1);
  // The count of 2 covers both calls below, the decommit and the release. They go straight to the
  // kernel because Region::release() forgets its address even when the call fails.
  kernel.failNext(Op::VirtualFree, ERROR_INVALID_ADDRESS_, 2);
  EXPECT_FALSE(kernel.VirtualFree(region.get(), 0, MEM_DECOMMIT_));
  EXPECT_FALSE(kernel.VirtualFree(region.get(), 0, MEM_RELEASE_));
  EXPECT_FALSE(kernel.IsBadWritePtr(region.get(), 1)) << "still committed";
  EXPECT_EQ(kernel.regionCount(), 1);
  // The third VirtualFree, past the two injected faults, so it reaches the real work and succeeds.
  EXPECT_TRUE(region.release());
  EXPECT_EQ(kernel.regionCount(), 0);

  kernel.setTempPath("C:\\Temp");
  kernel.failNext(Op::GetTempPath, ERROR_ENVVAR_NOT_FOUND_);
  wchar_t buffer[32];
  EXPECT_EQ(kernel.GetTempPathW(32, buffer), 0u);
  // Eight characters for "C:\Temp\", the added backslash counted and the zero not. With no count
  // given, failNext fails a single call.
  EXPECT_EQ(kernel.GetTempPathW(32, buffer), 8u) << "one call only";
}

TEST(StandinKernel, AllocationsAskForAddressNullAndAKnownProtection) {
  StandinKernel kernel;
  char somewhere[16];
  EXPECT_EQ(kernel.VirtualAlloc(somewhere, 100, MEM_COMMIT_, PAGE_READWRITE_), nullptr);
  EXPECT_EQ(kernel.GetLastError(), ERROR_INVALID_ADDRESS_);
  EXPECT_EQ(kernel.VirtualAlloc(nullptr, 100, MEM_COMMIT_, 0x1234), nullptr);
  EXPECT_EQ(kernel.GetLastError(), ERROR_INVALID_PARAMETER_);
  EXPECT_EQ(kernel.VirtualAlloc(nullptr, 0, MEM_COMMIT_, PAGE_READWRITE_), nullptr);
  // None of the three refused calls, the one for zero bytes included, may leave a region behind.
  EXPECT_EQ(kernel.regionCount(), 0);
}

}  // namespace
}  // namespace tv

// The stand-in kernel: the cases kernel32 answers too, the temp path a test
// sets, and the faults a test injects.
#include "platform/standin/kernel_standin.h"

#include <gtest/gtest.h>

#include "tests/platform/kernel_cases.h"

namespace tv {
namespace {

using Op = StandinKernel::Op;

TEST(StandinKernel, AnswersAsKernel32Does) {
  StandinKernel kernel;
  kernel_cases::runAll(kernel);
  EXPECT_EQ(kernel.regionCount(), 0) << "every case gave its regions back";
}

TEST(StandinKernel, TempPathIsTheFolderSetWithItsBackslash) {
  StandinKernel kernel;
  char buffer[16] = "untouched";
  EXPECT_EQ(kernel.GetTempPathA(sizeof buffer, buffer), 0u);
  EXPECT_EQ(kernel.GetLastError(), ERROR_ENVVAR_NOT_FOUND_);
  EXPECT_STREQ(buffer, "untouched");
  kernel.setTempPath("C:\\users\\me\\Temp");
  kernel_cases::checkTempPath(kernel, "C:\\users\\me\\Temp\\");
  kernel.setTempPath("D:\\t\\");
  kernel_cases::checkTempPath(kernel, "D:\\t\\");
}

TEST(StandinKernel, LockedPagesAreTrackedUntilUnlockedOrDecommitted) {
  StandinKernel kernel;
  kernel_cases::Region region(kernel, 2);
  char* base = region.get();
  EXPECT_FALSE(kernel.VirtualUnlock(base, 10));
  EXPECT_EQ(kernel.GetLastError(), ERROR_NOT_LOCKED_);
  ASSERT_TRUE(kernel.VirtualLock(base, 10));
  EXPECT_TRUE(kernel.isLocked(base));
  EXPECT_FALSE(kernel.isLocked(base + kernel_cases::kPage));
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
  kernel.failNext(Op::VirtualFree, ERROR_INVALID_ADDRESS_, 2);
  EXPECT_FALSE(kernel.VirtualFree(region.get(), 0, MEM_DECOMMIT_));
  EXPECT_FALSE(kernel.VirtualFree(region.get(), 0, MEM_RELEASE_));
  EXPECT_FALSE(kernel.IsBadWritePtr(region.get(), 1)) << "still committed";
  EXPECT_EQ(kernel.regionCount(), 1);
  EXPECT_TRUE(region.release());
  EXPECT_EQ(kernel.regionCount(), 0);

  kernel.setTempPath("C:\\Temp");
  kernel.failNext(Op::GetTempPath, ERROR_ENVVAR_NOT_FOUND_);
  char buffer[32];
  EXPECT_EQ(kernel.GetTempPathA(sizeof buffer, buffer), 0u);
  EXPECT_EQ(kernel.GetTempPathA(sizeof buffer, buffer), 8u) << "one call only";
}

TEST(StandinKernel, AllocationsAskForAddressNullAndAKnownProtection) {
  StandinKernel kernel;
  char somewhere[16];
  EXPECT_EQ(kernel.VirtualAlloc(somewhere, 100, MEM_COMMIT_, PAGE_READWRITE_), nullptr);
  EXPECT_EQ(kernel.GetLastError(), ERROR_INVALID_ADDRESS_);
  EXPECT_EQ(kernel.VirtualAlloc(nullptr, 100, MEM_COMMIT_, 0x1234), nullptr);
  EXPECT_EQ(kernel.GetLastError(), ERROR_INVALID_PARAMETER_);
  EXPECT_EQ(kernel.VirtualAlloc(nullptr, 0, MEM_COMMIT_, PAGE_READWRITE_), nullptr);
  EXPECT_EQ(kernel.regionCount(), 0);
}

}  // namespace
}  // namespace tv

// MemoryBlock on the stand-in kernel: the shared edge cases, and what a
// failing kernel does to it.
#include "cleaners/memory_block.h"

#include <gtest/gtest.h>

#include "platform/standin/kernel_standin.h"
#include "tests/cleaners/memory_block_cases.h"

namespace tv {
namespace {

using Op = StandinKernel::Op;

TEST(MemoryBlock, EdgeCasesOnTheStandinKernel) {
  StandinKernel kernel;
  memory_block_cases::runAll(kernel);
  EXPECT_EQ(kernel.regionCount(), 0) << "every block was given back";
}

TEST(MemoryBlock, HoldsItsBlockLockedReadWriteAndGivesItBackWhenItGoes) {
  StandinKernel kernel;
  Latin1Text text;
  {
    MemoryBlock block(kernel, text);
    block.Allocate(5000);
    ASSERT_NE(block.Handle(), 0u);
    EXPECT_TRUE(kernel.isLocked(reinterpret_cast<void*>(block.Handle())));
    EXPECT_EQ(kernel.calls().front().protect, PAGE_READWRITE_) << "data, never code";
    EXPECT_EQ(kernel.regionCount(), 1);
  }
  EXPECT_EQ(kernel.regionCount(), 0);
}

TEST(MemoryBlock, AFailedCommitLeavesNoBlockAndAFailedLockAUsableOne) {
  StandinKernel kernel;
  Latin1Text text;
  MemoryBlock block(kernel, text);
  block.Allocate(100);
  kernel.failNext(Op::VirtualAlloc, ERROR_NOT_ENOUGH_MEMORY_);
  block.Allocate(100);
  EXPECT_EQ(block.Handle(), 0u);
  EXPECT_EQ(kernel.regionCount(), 0) << "the earlier block went first";

  kernel.failNext(Op::VirtualLock, ERROR_WORKING_SET_QUOTA_);
  block.Allocate(100);
  ASSERT_NE(block.Handle(), 0u);
  block.WriteTo(reinterpret_cast<std::uintptr_t>("abc"), 4);
  EXPECT_EQ(block.ExtractString(block.Handle(), 100), L"abc");
  kernel.clearCalls();
  block.ReleaseMemory();
  ASSERT_EQ(kernel.calls().size(), 3u);
  EXPECT_FALSE(kernel.calls()[0].succeeded) << "unlocking a block never locked fails, and is ignored";
  EXPECT_EQ(kernel.regionCount(), 0);
}

}  // namespace
}  // namespace tv

// MemoryBlock on the stand-in kernel: the shared edge cases, and what a
// failing kernel does to it.
#include "cleaners/memory_block.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/standin/kernel_standin.h"
#include "tests/cleaners/largest_allocation.h"
#include "tests/cleaners/memory_block_cases.h"

namespace tv {
namespace {

using Op = StandinKernel::Op;

TEST(MemoryBlock, EdgeCasesOnTheStandinKernel) {
  StandinKernel kernel;
  memory_block_cases::runAll(kernel);
  // Fixtures and odd pages are all destroyed inside runAll, so a page left behind by either would
  // be counted here.
  EXPECT_EQ(kernel.regionCount(), 0) << "every block was given back";
}

TEST(MemoryBlock, HoldsItsBlockLockedReadWriteAndGivesItBackWhenItGoes) {
  StandinKernel kernel;
  Latin1Text text;
  {
    // The inner scope destroys the block while the kernel is still there to be asked for its
    // region count.
    MemoryBlock block(kernel, text);
    block.Allocate(5000);
    ASSERT_NE(block.Handle(), 0u);
    EXPECT_TRUE(kernel.isLocked(reinterpret_cast<void*>(block.Handle())));
    // The first call is the VirtualAlloc, since an empty block has nothing to release beforehand.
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
  // The block taken just before makes this a failure during replacement: the old block is already
  // gone, so Handle falls to 0 instead of keeping the old address.
  kernel.failNext(Op::VirtualAlloc, ERROR_NOT_ENOUGH_MEMORY_);
  block.Allocate(100);
  EXPECT_EQ(block.Handle(), 0u);
  EXPECT_EQ(kernel.regionCount(), 0) << "the earlier block went first";

  // Locking is optional to the block: when it fails, the memory stays and can be written and read
  // as usual.
  kernel.failNext(Op::VirtualLock, ERROR_WORKING_SET_QUOTA_);
  block.Allocate(100);
  ASSERT_NE(block.Handle(), 0u);
  block.WriteTo(reinterpret_cast<std::uintptr_t>("abc"), 4);
  EXPECT_EQ(block.ExtractString(block.Handle(), 100), L"abc");
  // Leaves only the calls of the release to count: unlock, decommit, release. The failed unlock
  // must not stop the two that follow.
  kernel.clearCalls();
  block.ReleaseMemory();
  ASSERT_EQ(kernel.calls().size(), 3u);
  EXPECT_FALSE(kernel.calls()[0].succeeded) << "unlocking a block never locked fails, and is ignored";
  EXPECT_EQ(kernel.regionCount(), 0);
}

// A bound near 2^31 over a short text: the text, read with a buffer as long
// as the text, not as the bound (which once took 2 GB for an empty text).
TEST(MemoryBlock, ExtractStringTakesMemoryForTheTextNotForTheBound) {
  StandinKernel kernel;
  Latin1Text text;
  MemoryBlock block(kernel, text);
  const struct {
    const char* what;
    std::string text;
    LONG lMax;
  } cases[] = {
      {"a zeroed block of 64 bytes read at its start", "", std::numeric_limits<LONG>::max() - 1},
      {"three letters", "abc", std::numeric_limits<LONG>::max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    block.Allocate(64);
    // The added byte is the terminator, so the empty text writes 1 byte and "abc" writes 4.
    block.WriteTo(reinterpret_cast<std::uintptr_t>(c.text.c_str()), static_cast<LONG>(c.text.size() + 1));
    std::wstring got;
    // Only the extraction is measured; the block and the expected text are made outside the
    // lambda.
    const auto largest = largestAllocationDuring([&] { got = block.ExtractString(block.Handle(), c.lMax); });
    EXPECT_EQ(got, std::wstring(c.text.begin(), c.text.end()));
    if (largest) {
      // The limit leaves ample room for a few characters yet lies far below the bound of about
      // 2^31, so a buffer sized by lMax would fail.
      EXPECT_LT(*largest, 4096u);
    }
  }
}

}  // namespace
}  // namespace tv

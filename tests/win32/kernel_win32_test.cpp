// kernel32 itself: the answers the stand-in kernel is held to, and MemoryBlock
// on it.
#include "platform/win32/kernel_win32.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/cleaners/memory_block_cases.h"
#include "tests/platform/kernel_cases.h"

namespace tv {
namespace {

constexpr ::DWORD kPoisonError = 0xdeadbeef;

TEST(Win32Kernel, AnswersAsTheStandinIsHeldTo) {
  Win32Kernel kernel;
  kernel_cases::runAll(kernel);
}

TEST(Win32Kernel, TempPathAnswersForTheBufferItIsGiven) {
  Win32Kernel kernel;
  char path[MAX_PATH + 1] = {};
  const ::DWORD length = ::GetTempPathA(sizeof path, path);
  ASSERT_GT(length, 0u);
  ASSERT_EQ(path[length - 1], '\\');
  SetLastError(kPoisonError);
  kernel_cases::checkTempPath(kernel, std::string(path, length));
  EXPECT_EQ(GetLastError(), kPoisonError) << "success leaves the last error alone";
}

TEST(Win32Kernel, MemoryBlockEdgeCases) {
  Win32Kernel kernel;
  memory_block_cases::runAll(kernel);
}

}  // namespace
}  // namespace tv

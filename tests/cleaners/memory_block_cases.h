// MemoryBlock's edge cases, run on the stand-in kernel and on kernel32 under
// Wine: each case gets a fresh block over a kernel that notes the memory calls.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cleaners/memory_block.h"
#include "tests/cleaners/recording_kernel.h"
#include "tests/cleaners/two_byte_text.h"
#include "tests/registry/latin1_text.h"

namespace tv::memory_block_cases {

using Call = RecordingKernel::Call;

// Handle, WriteTo, ReadFrom and Call::address all deal in integers, so pointers pass through here
// before being handed over or compared.
inline std::uintptr_t bits(const void* address) { return reinterpret_cast<std::uintptr_t>(address); }

// The calls that take a block of `size` bytes at `at`, and that give it back.
inline std::vector<Call> taken(std::uintptr_t at, std::size_t size) {
  // Both entries carry the same address because the recording kernel notes the one VirtualAlloc
  // returned, not the one asked for. The size is expected as asked, 100 for 100, with no rounding
  // up to a page.
  return {{"VirtualAlloc", at, size, MEM_COMMIT_, PAGE_READWRITE_}, {"VirtualLock", at, size, 0, 0}};
}
inline std::vector<Call> givenBack(std::uintptr_t at, std::size_t size) {
  // The order is part of the check: unlock while the pages are still committed, decommit the full
  // size, then release. Windows accepts MEM_RELEASE only with size 0 and the base address of the
  // region, hence the zero.
  return {{"VirtualUnlock", at, size, 0, 0},
          {"VirtualFree", at, size, MEM_DECOMMIT_, 0},
          {"VirtualFree", at, 0, MEM_RELEASE_, 0}};
}
// Joins two expected lists in call order. The first is taken by value so it can be extended
// without touching the caller's list.
inline std::vector<Call> operator+(std::vector<Call> a, const std::vector<Call>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A page the block cannot write to or read from: committed read-only, or only reserved.
class OddPage {
 public:
  // The page is taken through the kernel under test, so its own VirtualAlloc lands in the recorded
  // calls. Cases that use an OddPage therefore check moves or contents, not the call list.
  OddPage(Kernel& kernel, DWORD type, DWORD protect)
      : kernel_(kernel), page_(static_cast<char*>(kernel.VirtualAlloc(nullptr, 4096, type, protect))) {}
  ~OddPage() { kernel_.VirtualFree(page_, 0, MEM_RELEASE_); }
  std::uintptr_t address() const { return bits(page_); }
  // Only a committed page may be read through this pointer; one that is merely reserved has no
  // memory behind it and faults.
  const char* get() const { return page_; }

 private:
  Kernel& kernel_;
  char* page_;
};

// The block is built from the two references above it, so they must stay declared before it. The
// kernel and text must outlive the fixture, as the block still calls the kernel when it is
// destroyed.
struct Fixture {
  RecordingKernel& kernel;
  Text& text;
  MemoryBlock block{kernel, text};
};

struct BlockCase {
  const char* name;
  std::function<void(Fixture&)> run;
};

// An ASSERT_ that fails returns from its own lambda only, so the remaining cases still run.
inline std::vector<BlockCase> cases() {
  return {
      {"two allocations in a row: the first block goes before the second is taken",
       [](Fixture& f) {
         f.block.Allocate(100);
         const std::uintptr_t first = f.block.Handle();
         ASSERT_NE(first, 0u);
         f.block.Allocate(300);
         const std::uintptr_t second = f.block.Handle();
         ASSERT_NE(second, 0u);
         // The second block may land at the address the first one just left, so the case compares
         // the order of calls and does not demand two different addresses.
         EXPECT_EQ(f.kernel.calls, taken(first, 100) + givenBack(first, 100) + taken(second, 300));
         EXPECT_FALSE(f.kernel.IsBadWritePtr(reinterpret_cast<void*>(second), 300));
       }},
      {"release twice: the block goes once; an empty block asks nothing",
       [](Fixture& f) {
         // Done before any Allocate, while the call list is still empty, so a single stray call
         // would show.
         f.block.ReleaseMemory();
         EXPECT_TRUE(f.kernel.calls.empty());
         f.block.Allocate(100);
         // Kept now because Handle is 0 once the block is released, and the expected list still
         // needs the address.
         const std::uintptr_t at = f.block.Handle();
         f.block.ReleaseMemory();
         f.block.ReleaseMemory();
         EXPECT_EQ(f.block.Handle(), 0u);
         EXPECT_EQ(f.kernel.calls, taken(at, 100) + givenBack(at, 100));
         EXPECT_TRUE(f.kernel.IsBadReadPtr(reinterpret_cast<void*>(at), 1)) << "the pages are gone";
       }},
      {"an 84-byte read of a fresh 100-byte block copies 84 zero bytes",
       [](Fixture& f) {
         f.block.Allocate(100);
         std::array<std::uint8_t, 96> record;
         // The filler shows where the copy stopped: bytes 0 to 83 must turn to 0, while 84 to 95
         // must keep 0xAB.
         record.fill(0xAB);
         f.block.ReadFrom(bits(record.data()), 84);
         for (std::size_t i = 0; i < record.size(); ++i) ASSERT_EQ(record[i], i < 84 ? 0 : 0xAB) << "byte " << i;
       }},
      {"a copy out to memory that cannot be written copies nothing",
       [](Fixture& f) {
         f.block.Allocate(100);
         const char text[] = "in the block";
         f.block.WriteTo(bits(text), sizeof text);
         OddPage readOnly(f.kernel, MEM_COMMIT_, PAGE_READONLY_);
         // Read after WriteTo, so a move made by that copy is not held against the refused one.
         const int moves = f.kernel.moves;
         f.block.ReadFrom(readOnly.address(), sizeof text);
         EXPECT_EQ(f.kernel.moves, moves);
         // A newly committed page is zero-filled, so a copy that got through would show 'i' here.
         EXPECT_EQ(readOnly.get()[0], '\0');
         EXPECT_STREQ(reinterpret_cast<const char*>(f.block.Handle()), "in the block") << "the block is unchanged";
       }},
      {"a copy in from memory that cannot be read copies nothing",
       [](Fixture& f) {
         f.block.Allocate(100);
         // The protection says read-write, but without MEM_COMMIT_ there is nothing to read.
         OddPage reserved(f.kernel, MEM_RESERVE_, PAGE_READWRITE_);
         f.block.WriteTo(reserved.address(), 16);
         EXPECT_EQ(f.kernel.moves, 0);
         // The explicit length compares all 100 bytes; without it the string would end at the
         // first zero and hide later changes.
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.block.Handle()), 100), std::string(100, '\0'));
       }},
      {"without a block every copy is refused",
       [](Fixture& f) {
         char record[16] = "untouched";
         f.block.ReadFrom(bits(record), sizeof record);
         f.block.WriteTo(bits(record), sizeof record);
         EXPECT_EQ(f.kernel.moves, 0);
         EXPECT_STREQ(record, "untouched");
       }},
      {"a three-letter text with lMax 100 gives those three letters",
       [](Fixture& f) {
         f.block.Allocate(100);
         // Four bytes are the three letters and their terminator.
         f.block.WriteTo(bits("abc"), 4);
         EXPECT_EQ(f.block.ExtractString(f.block.Handle(), 100), L"abc");
         EXPECT_EQ(f.block.ExtractString(bits("abc"), 100), L"abc") << "any readable address";
       }},
      {"an unreadable address gives the empty text",
       [](Fixture& f) {
         OddPage reserved(f.kernel, MEM_RESERVE_, PAGE_READWRITE_);
         EXPECT_EQ(f.block.ExtractString(reserved.address(), 100), L"");
         EXPECT_EQ(f.block.ExtractString(0, 100), L"");
       }},
      {"a text that does not end within lMax bytes gives the empty text",
       [](Fixture& f) {
         // lMax counts the terminator: "abcdef" fills 7 bytes, so a bound of 6 finds no end and
         // gives nothing, while 7 gives the whole text.
         EXPECT_EQ(f.block.ExtractString(bits("abcdef"), 6), L"");
         EXPECT_EQ(f.block.ExtractString(bits("abcdef"), 7), L"abcdef");
         EXPECT_EQ(f.block.ExtractString(bits("abc"), 0), L"");
       }},
  };
}

// A two-byte code page: exactly the text, nothing after its last character.
inline void checkTwoByteText(RecordingKernel& kernel) {
  TwoByteText text;
  MemoryBlock block(kernel, text);
  // Five bytes become three characters, so a result sized by bytes would carry two extra ones. The
  // escape \xA2 ends at the x only because x is not a hex digit; a letter from a to f there would
  // be read into it.
  EXPECT_EQ(block.ExtractString(bits("\x82\xA0\x82\xA2x"), 100), L"\u30A0\u30A2x");
  // The bound is in bytes, not characters: two for the one character and one for the terminator.
  EXPECT_EQ(block.ExtractString(bits("\x82\xA0"), 3), L"\u30A0");
}

inline void runAll(Kernel& real) {
  Latin1Text text;
  for (const BlockCase& c : cases()) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case starts calls and moves at nothing, while the kernel behind it
    // is shared by all cases. Declared before the fixture, it is still alive when the block gives
    // its memory back.
    RecordingKernel kernel(real);
    Fixture f{kernel, text};
    c.run(f);
  }
  RecordingKernel kernel(real);
  checkTwoByteText(kernel);
}

}  // namespace tv::memory_block_cases

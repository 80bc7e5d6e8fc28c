// MemoryBlock: owns at most one block of committed, locked memory, copies
// bytes between it and other addresses after probing both sides, and reads a
// zero-terminated ANSI text at an address. The cache listing receives each
// entry into one.
#pragma once
#include <cstdint>
#include <string>

#include "platform/kernel.h"
#include "platform/text.h"

namespace tv {

class MemoryBlock {
 public:
  MemoryBlock(Kernel& kernel, Text& text) : kernel_(kernel), text_(text) {}
  ~MemoryBlock() { ReleaseMemory(); }
  MemoryBlock(const MemoryBlock&) = delete;
  MemoryBlock& operator=(const MemoryBlock&) = delete;

  // The block's address; 0 when there is none.
  std::uintptr_t Handle() const { return address_; }
  // Gives up the block held, then commits and locks a fresh zero-filled one of
  // lCount bytes, read-write. Handle() is 0 when the commit fails.
  void Allocate(LONG lCount);
  // Copies lLength bytes from the block's start to hWritePointer, when both
  // sides pass their probes; otherwise copies nothing.
  void ReadFrom(std::uintptr_t hWritePointer, LONG lLength);
  // Copies lLength bytes from hReadPointer to the block's start, likewise.
  void WriteTo(std::uintptr_t hReadPointer, LONG lLength);
  // The text at hStartPointer when it can be read and ends within lMax bytes;
  // otherwise the empty text. Nothing beyond those lMax bytes is read or written.
  std::wstring ExtractString(std::uintptr_t hStartPointer, LONG lMax);
  // Unlocks, decommits and releases the block, if one is held.
  void ReleaseMemory();

 private:
  void* block() const { return reinterpret_cast<void*>(address_); }

  Kernel& kernel_;
  Text& text_;
  std::uintptr_t address_ = 0;
  LONG size_ = 0;
};

}  // namespace tv

#include "cleaners/memory_block.h"

#include <cstring>

namespace tv {

void MemoryBlock::Allocate(LONG lCount) {
  ReleaseMemory();
  if (lCount <= 0) return;
  // Read-write: the block holds data, never code.
  address_ = reinterpret_cast<std::uintptr_t>(
      kernel_.VirtualAlloc(nullptr, static_cast<std::size_t>(lCount), MEM_COMMIT_, PAGE_READWRITE_));
  if (address_ == 0) return;
  size_ = lCount;
  kernel_.VirtualLock(block(), static_cast<std::size_t>(size_));  // a block that stays unlocked still works
}

void MemoryBlock::ReadFrom(std::uintptr_t hWritePointer, LONG lLength) {
  if (lLength <= 0) return;  // nothing to copy
  const auto length = static_cast<std::size_t>(lLength);
  auto* target = reinterpret_cast<void*>(hWritePointer);
  // Both probes first, then the decision; they ask the memory itself, not the recorded size.
  const BOOL badTarget = kernel_.IsBadWritePtr(target, length);
  const BOOL badBlock = kernel_.IsBadReadPtr(block(), length);
  if (!badTarget && !badBlock) kernel_.RtlMoveMemory(target, block(), length);
}

void MemoryBlock::WriteTo(std::uintptr_t hReadPointer, LONG lLength) {
  if (lLength <= 0) return;  // nothing to copy
  const auto length = static_cast<std::size_t>(lLength);
  const auto* source = reinterpret_cast<const void*>(hReadPointer);
  const BOOL badSource = kernel_.IsBadReadPtr(source, length);
  const BOOL badBlock = kernel_.IsBadWritePtr(block(), length);
  if (!badSource && !badBlock) kernel_.RtlMoveMemory(block(), source, length);
}

std::wstring MemoryBlock::ExtractString(std::uintptr_t hStartPointer, LONG lMax) {
  const auto* start = reinterpret_cast<const char*>(hStartPointer);
  if (lMax <= 0 || kernel_.IsBadStringPtrA(start, static_cast<std::size_t>(lMax))) return {};
  // The probe vouches for the bytes up to the zero or lMax, whichever comes
  // first; memchr reads no further than the zero it finds.
  const auto* zero = static_cast<const char*>(std::memchr(start, 0, static_cast<std::size_t>(lMax)));
  if (zero == nullptr) return {};  // no end within the bound: no text
  const auto length = static_cast<std::size_t>(zero - start);
  // The text with its zero, copied into a buffer of its own length and read
  // back as far as the zero: in any code page exactly the text. (The buffer
  // follows the text, not lMax: a bound near 2^31 would cost 2 GB.)
  std::string buffer(length + 1, ' ');
  kernel_.RtlMoveMemory(buffer.data(), start, length + 1);
  buffer.resize(length);
  return text_.FromAnsi(buffer);
}

void MemoryBlock::ReleaseMemory() {
  if (address_ == 0) return;
  kernel_.VirtualUnlock(block(), static_cast<std::size_t>(size_));
  kernel_.VirtualFree(block(), static_cast<std::size_t>(size_), MEM_DECOMMIT_);
  kernel_.VirtualFree(block(), 0, MEM_RELEASE_);
  address_ = 0;
  size_ = 0;
}

}  // namespace tv

// The kernel of the stand-in platform: memory from the host's own pages
// (host_memory.h), so a block is really committed, locked and released, and
// the probes really tell mapped, readable and writable memory apart.
//
// - VirtualAlloc takes address null only (anything else: ERROR_INVALID_ADDRESS)
//   and MEM_COMMIT and/or MEM_RESERVE; the region is whole pages, committed
//   and zero-filled with MEM_COMMIT, inaccessible with MEM_RESERVE alone.
//   PAGE_NOACCESS, PAGE_READONLY, PAGE_READWRITE and PAGE_EXECUTE_READWRITE.
// - VirtualFree: MEM_DECOMMIT gives back the pages of a range inside a region
//   (size 0: to the region's end); MEM_RELEASE needs the region's base and size 0.
// - VirtualLock needs committed pages of one region; VirtualUnlock needs
//   locked ones (ERROR_NOT_LOCKED).
// - The probes, the copy, lstrcpyA and lstrlenA work on any address of the
//   process, as the Windows calls do; lstrcpyA and lstrlenA give null and 0
//   for a side that cannot be read or written, as Windows' handlers do.
// - GetTempPathA answers from the folder a test sets, as Windows answers.
// Each failure sets GetLastError; success leaves it alone.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel.h"

namespace tv {

inline constexpr DWORD PAGE_EXECUTE_READWRITE_ = 0x40;
inline constexpr DWORD ERROR_ENVVAR_NOT_FOUND_ = 203;

class StandinKernel : public Kernel {
 public:
  enum class Op { GetTempPath, VirtualAlloc, VirtualLock, VirtualUnlock, VirtualFree };

  // One call of the memory operations (and GetTempPathA), as it arrived.
  struct Call {
    Op op;
    std::uintptr_t address = 0;  // given, or returned by VirtualAlloc
    std::size_t size = 0;
    DWORD flags = 0;  // allocation or free type
    DWORD protect = 0;  // VirtualAlloc's page protection
    bool succeeded = false;
  };

  StandinKernel() = default;
  ~StandinKernel() override;  // gives back every region still held
  StandinKernel(const StandinKernel&) = delete;
  StandinKernel& operator=(const StandinKernel&) = delete;

  DWORD GetTempPathA(DWORD bufferLength, char* buffer) override;
  void* VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect) override;
  BOOL VirtualLock(void* address, std::size_t size) override;
  BOOL VirtualUnlock(void* address, std::size_t size) override;
  BOOL VirtualFree(void* address, std::size_t size, DWORD freeType) override;
  BOOL IsBadReadPtr(const void* address, std::size_t size) override;
  BOOL IsBadWritePtr(void* address, std::size_t size) override;
  BOOL IsBadStringPtrA(const char* address, std::size_t max) override;
  void RtlMoveMemory(void* destination, const void* source, std::size_t length) override;
  char* lstrcpyA(char* destination, const char* source) override;
  int lstrlenA(const char* text) override;
  DWORD GetLastError() override { return lastError_; }

  // The temp folder's path as Windows spells it; a trailing backslash is added.
  // Until one is set, GetTempPathA fails with ERROR_ENVVAR_NOT_FOUND.
  void setTempPath(const std::string& path);
  // The next `count` calls of `op` fail with `error` and change nothing.
  void failNext(Op op, DWORD error, int count = 1);

  // Regions allocated and not yet released.
  int regionCount() const { return static_cast<int>(regions_.size()); }
  bool isLocked(const void* address) const;
  const std::vector<Call>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }

 private:
  struct Region {
    std::size_t size = 0;  // whole pages
    std::vector<bool> committed, locked;  // per page
  };
  // The region holding [address, address + size), and the pages the range covers.
  Region* regionOf(const void* address, std::size_t size, std::size_t* firstPage, std::size_t* pageCount);
  bool injectedFault(Call call);
  BOOL fail(Call call, DWORD error);
  BOOL succeed(Call call);

  std::string tempPath_;
  std::map<std::uintptr_t, Region> regions_;  // by base address
  std::map<Op, std::pair<DWORD, int>> faults_;
  std::vector<Call> calls_;
  DWORD lastError_ = 0;
};

}  // namespace tv

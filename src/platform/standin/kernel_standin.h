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
// - The environment is a test's: variables it sets (names without regard to
//   case) and a current folder ("C:\" until one is set).
// - GetTempPathW answers as Wine's kernel32 does: the first of TMP, TEMP and
//   USERPROFILE that is set and not empty, made a full path against the
//   current folder (fullPathName), with a trailing backslash; a buffer too
//   small is cleared. There is no Windows folder to fall back to: with none of
//   the three set the call fails with ERROR_ENVVAR_NOT_FOUND.
// Each failure sets GetLastError; success leaves it alone.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel.h"

namespace tv {

inline constexpr DWORD PAGE_EXECUTE_READWRITE_ = 0x40;

// GetFullPathNameW's reading of `path` against the full path `current`:
// either slash, doubled separators, "." and ".." (never above the root); a
// drive-relative path ("C:", "C:sub") is read against `current` when it is on
// that drive, else against the drive's root; "\\?\" paths are kept as they
// are. Trailing dots and spaces of a name are kept.
std::wstring fullPathName(const std::wstring& path, const std::wstring& current);

class StandinKernel : public Kernel {
 public:
  enum class Op { GetTempPath, VirtualAlloc, VirtualLock, VirtualUnlock, VirtualFree };

  // One call of the memory operations (and GetTempPathW), as it arrived.
  struct Call {
    Op op;
    std::uintptr_t address = 0;  // given, or returned by VirtualAlloc
    std::size_t size = 0;
    DWORD flags = 0;    // allocation or free type
    DWORD protect = 0;  // VirtualAlloc's page protection
    bool succeeded = false;
  };

  StandinKernel() = default;
  ~StandinKernel() override;  // gives back every region still held
  StandinKernel(const StandinKernel&) = delete;
  StandinKernel& operator=(const StandinKernel&) = delete;

  // kernel_standin_environment.cpp
  DWORD GetTempPathW(DWORD bufferLength, wchar_t* buffer) override;
  DWORD GetEnvironmentVariableW(const std::wstring& name, std::wstring* value) override;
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

  // A variable of the environment; nullopt removes it.
  void setEnvironmentVariable(const std::wstring& name, const std::optional<std::wstring>& value);
  // The current folder, a full path.
  void setCurrentDirectory(const std::wstring& folder) { currentDirectory_ = folder; }
  // The temp folder: TMP set to `path` (UTF-8).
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
    std::size_t size = 0;                 // whole pages
    std::vector<bool> committed, locked;  // per page
  };
  // The region holding [address, address + size), and the pages the range covers.
  Region* regionOf(const void* address, std::size_t size, std::size_t* firstPage, std::size_t* pageCount);
  // VirtualLock (`lock`) or VirtualUnlock of the range the call names.
  BOOL changeLock(Call call, void* address, bool lock);
  bool injectedFault(Call call);
  BOOL fail(Call call, DWORD error);
  BOOL succeed(Call call);

  std::map<std::wstring, std::wstring> environment_;  // by the name in upper case
  std::wstring currentDirectory_ = L"C:\\";
  std::map<std::uintptr_t, Region> regions_;  // by base address
  std::map<Op, std::pair<DWORD, int>> faults_;
  std::vector<Call> calls_;
  DWORD lastError_ = 0;
};

}  // namespace tv

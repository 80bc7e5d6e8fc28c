/*
 * Maps, discards, locks and probes pages through the host's own calls, with one implementation for
 * Windows and one for other systems behind the same functions. Windows is asked through
 * VirtualQuery what protection its pages carry; elsewhere the kernel is made to copy bytes, and
 * its refusal is the answer. No record of mapped regions is kept here, so callers hold on to base
 * and size for unmap.
 */
#include "platform/standin/host_memory.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#endif

namespace tv::host_memory {

#ifdef _WIN32

namespace {

::DWORD protection(Access access) {
  switch (access) {
    case Access::None: return PAGE_NOACCESS;
    case Access::Read: return PAGE_READONLY;
    case Access::ReadWrite: return PAGE_READWRITE;
    case Access::ReadWriteExecute: return PAGE_EXECUTE_READWRITE;
  }
  return PAGE_NOACCESS;
}

// Walks the regions the range covers; each must be committed and allow `allowed`.
bool rangeAllows(const void* address, std::size_t size, ::DWORD allowed) {
  auto at = reinterpret_cast<std::uintptr_t>(address);
  const std::uintptr_t end = at + size;
  // A sum that wraps past the top of the address space comes out below the start, and the loop
  // would then pass the range unchecked. A size of 0 does pass, as there is nothing to check.
  if (end < at) return false;
  while (at < end) {
    MEMORY_BASIC_INFORMATION info{};
    if (VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info) == 0) return false;
    // The state is tested first because Protect means nothing for pages that are not committed. A
    // guard page is refused since touching it raises an exception, whatever its base protection
    // allows.
    if (info.State != MEM_COMMIT || (info.Protect & PAGE_GUARD) || !(info.Protect & allowed)) return false;
    // The step counts from the region's base, which lies below `at` when the range starts inside a
    // page.
    at = reinterpret_cast<std::uintptr_t>(info.BaseAddress) + info.RegionSize;
  }
  return true;
}

constexpr ::DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr ::DWORD kWritable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

}  // namespace

std::size_t pageSize() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwPageSize;
}
void* map(std::size_t size, Access access) {
  return VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, protection(access));
}
// MEM_RELEASE demands a size of 0 and frees the whole reservation, so the caller's size is unused.
bool unmap(void* base, std::size_t) { return VirtualFree(base, 0, MEM_RELEASE) != 0; }
bool discard(void* address, std::size_t size) { return VirtualFree(address, size, MEM_DECOMMIT) != 0; }
bool lock(void* address, std::size_t size) { return VirtualLock(address, size) != 0; }
bool unlock(void* address, std::size_t size) { return VirtualUnlock(address, size) != 0; }
bool canRead(const void* address, std::size_t size) { return rangeAllows(address, size, kReadable); }
bool canWrite(void* address, std::size_t size) { return rangeAllows(address, size, kWritable); }

#else

namespace {

int protection(Access access) {
  switch (access) {
    case Access::None: return PROT_NONE;
    case Access::Read: return PROT_READ;
    case Access::ReadWrite: return PROT_READ | PROT_WRITE;
    case Access::ReadWriteExecute: return PROT_READ | PROT_WRITE | PROT_EXEC;
  }
  return PROT_NONE;
}

pid_t self() {
  static const pid_t pid = getpid();
  return pid;
}

// The kernel copies between this process and "another" one, itself, and
// refuses (EFAULT) a remote range that is not mapped with the access asked.
bool copyFromSelf(void* local, const void* remote, std::size_t size) {
  iovec to{local, size};
  iovec from{const_cast<void*>(remote), size};
  // A copy can stop part way and return fewer bytes than asked, so only the full count passes.
  // Reading a bad address directly would raise a signal instead of returning.
  return process_vm_readv(self(), &to, 1, &from, 1, 0) == static_cast<ssize_t>(size);
}

bool copyToSelf(void* remote, const void* local, std::size_t size) {
  iovec from{const_cast<void*>(local), size};
  iovec to{remote, size};
  return process_vm_writev(self(), &from, 1, &to, 1, 0) == static_cast<ssize_t>(size);
}

}  // namespace

std::size_t pageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

void* map(std::size_t size, Access access) {
  void* base = mmap(nullptr, size, protection(access), MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return base == MAP_FAILED ? nullptr : base;
}
bool unmap(void* base, std::size_t size) { return munmap(base, size) == 0; }
bool discard(void* address, std::size_t size) {
  // A fresh inaccessible mapping over the range: contents gone, lock gone, range kept.
  return mmap(address, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED;
}
bool lock(void* address, std::size_t size) { return mlock(address, size) == 0; }
bool unlock(void* address, std::size_t size) { return munlock(address, size) == 0; }

bool canRead(const void* address, std::size_t size) {
  char scratch[4096];
  const auto* at = static_cast<const char*>(address);
  for (std::size_t done = 0; done < size;) {
    // A range of 10000 bytes goes in steps of 4096, 4096 and 1808; the copied bytes are thrown
    // away.
    const std::size_t chunk = std::min(sizeof scratch, size - done);
    if (!copyFromSelf(scratch, at + done, chunk)) return false;
    done += chunk;
  }
  return true;
}

bool canWrite(void* address, std::size_t size) {
  // One byte of each page is read and written back as it was.
  auto* at = static_cast<char*>(address);
  const std::size_t page = pageSize();
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(at);
  if (first + size < first) return false;
  // The first probe is at the address itself and later ones at page starts, because protection
  // cannot change within a page. With 4096-byte pages, 5000 bytes from address 5000 are probed at
  // 5000 and 8192; the next step, 12288, is past the end at 10000.
  for (std::uintptr_t p = first; p < first + size; p = (p / page + 1) * page) {
    char byte = 0;
    if (!copyFromSelf(&byte, reinterpret_cast<void*>(p), 1)) return false;
    if (!copyToSelf(reinterpret_cast<void*>(p), &byte, 1)) return false;
  }
  return true;
}

#endif

}  // namespace tv::host_memory

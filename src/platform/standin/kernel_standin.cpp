/*
 * Carries out the Windows memory and string calls on host pages and keeps a table of regions with
 * a committed and a locked flag per page. Each allocation, lock or free call builds a Call, lets
 * injectedFault stop it first, then checks its arguments, works on the host's pages and ends in
 * fail or succeed, which log it. The probes and string functions skip the log and the region table
 * and ask the host directly, so they also judge memory that was not allocated here.
 */
#include "platform/standin/kernel_standin.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/standin/host_memory.h"

namespace tv {
namespace {

using host_memory::Access;

std::optional<Access> accessFor(DWORD protect) {
  // The value is matched whole, so a protection combined with modifier bits is refused like an
  // unknown one.
  switch (protect) {
    case PAGE_NOACCESS_: return Access::None;
    case PAGE_READONLY_: return Access::Read;
    case PAGE_READWRITE_: return Access::ReadWrite;
    case PAGE_EXECUTE_READWRITE_: return Access::ReadWriteExecute;
    default: return std::nullopt;
  }
}

std::size_t wholePages(std::size_t size) {
  const std::size_t page = host_memory::pageSize();
  // Rounds up: with 4096-byte pages, 1 gives 4096, 4096 stays as it is and 4097 gives 8192.
  return (size + page - 1) / page * page;
}

std::uintptr_t bitsOf(const void* address) { return reinterpret_cast<std::uintptr_t>(address); }

// The start of the page that holds `address`.
char* pageStart(const void* address) {
  const std::size_t page = host_memory::pageSize();
  return reinterpret_cast<char*>(bitsOf(address) / page * page);
}

// A region's flags (committed, locked) of the pages [first, first + count).
bool allPages(const std::vector<bool>& flags, std::size_t first, std::size_t count) {
  const auto begin = flags.begin() + static_cast<std::ptrdiff_t>(first);
  return std::all_of(begin, begin + static_cast<std::ptrdiff_t>(count), [](bool set) { return set; });
}
void setPages(std::vector<bool>& flags, std::size_t first, std::size_t count, bool value) {
  const auto begin = flags.begin() + static_cast<std::ptrdiff_t>(first);
  std::fill(begin, begin + static_cast<std::ptrdiff_t>(count), value);
}

}  // namespace

StandinKernel::~StandinKernel() {
  for (const auto& [base, region] : regions_) host_memory::unmap(reinterpret_cast<void*>(base), region.size);
}

void* StandinKernel::VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect) {
  Call call{Op::VirtualAlloc, bitsOf(address), size, allocationType, protect};
  if (injectedFault(call)) return nullptr;
  const std::optional<Access> access = accessFor(protect);
  const bool commit = (allocationType & MEM_COMMIT_) != 0;
  if ((allocationType & ~(MEM_COMMIT_ | MEM_RESERVE_)) != 0 || (allocationType & (MEM_COMMIT_ | MEM_RESERVE_)) == 0 ||
      !access || size == 0) {
    fail(call, ERROR_INVALID_PARAMETER_);
    return nullptr;
  }
  if (address != nullptr) {
    fail(call, ERROR_INVALID_ADDRESS_);
    return nullptr;
  }
  const std::size_t bytes = wholePages(size);
  // Memory that is only reserved is mapped without access, whatever valid protection was asked
  // for.
  void* base = host_memory::map(bytes, commit ? *access : Access::None);
  if (base == nullptr) {
    fail(call, ERROR_NOT_ENOUGH_MEMORY_);
    return nullptr;
  }
  const std::size_t pages = bytes / host_memory::pageSize();
  regions_[bitsOf(base)] = Region{bytes, std::vector<bool>(pages, commit), std::vector<bool>(pages, false)};
  // The log entry takes the address handed out; a failed call keeps the one it was given.
  call.address = bitsOf(base);
  succeed(call);
  return base;
}

BOOL StandinKernel::VirtualLock(void* address, std::size_t size) {
  return changeLock(Call{Op::VirtualLock, bitsOf(address), size}, address, true);
}

BOOL StandinKernel::VirtualUnlock(void* address, std::size_t size) {
  return changeLock(Call{Op::VirtualUnlock, bitsOf(address), size}, address, false);
}

BOOL StandinKernel::changeLock(Call call, void* address, bool lock) {
  if (injectedFault(call)) return FALSE_;
  std::size_t first = 0, count = 0;
  // The result is null for a size of 0 or a range that runs out of its region, so the page numbers
  // used below fit the flag vectors.
  Region* region = regionOf(address, call.size, &first, &count);
  if (region == nullptr) return fail(call, ERROR_INVALID_ADDRESS_);
  // Only committed pages lock, and only locked ones unlock.
  if (!allPages(lock ? region->committed : region->locked, first, count))
    return fail(call, lock ? ERROR_INVALID_ADDRESS_ : ERROR_NOT_LOCKED_);
  char* const start = pageStart(address);
  const std::size_t bytes = count * host_memory::pageSize();
  if (lock) {
    // The flags change only after the host has locked the pages, so a refusal leaves isLocked as
    // it was. They are not counters: one unlock undoes any number of locks.
    if (!host_memory::lock(start, bytes)) return fail(call, ERROR_WORKING_SET_QUOTA_);
  } else {
    host_memory::unlock(start, bytes);
  }
  setPages(region->locked, first, count, lock);
  return succeed(call);
}

BOOL StandinKernel::VirtualFree(void* address, std::size_t size, DWORD freeType) {
  Call call{Op::VirtualFree, bitsOf(address), size, freeType};
  if (injectedFault(call)) return FALSE_;
  if (freeType == MEM_RELEASE_) {
    auto found = regions_.find(bitsOf(address));
    if (size != 0) return fail(call, ERROR_INVALID_PARAMETER_);
    // The map's keys are base addresses, so an address further inside a region cannot release it.
    if (found == regions_.end()) return fail(call, ERROR_INVALID_ADDRESS_);
    host_memory::unmap(address, found->second.size);
    regions_.erase(found);
    return succeed(call);
  }
  if (freeType != MEM_DECOMMIT_) return fail(call, ERROR_INVALID_PARAMETER_);
  std::size_t first = 0, count = 0;
  // A size of 0 would find no region, so one byte is looked up in its place and the count is then
  // stretched to the region's end. Starting at page index 2 of a region of 5 pages gives a count
  // of 3.
  Region* region = regionOf(address, size == 0 ? 1 : size, &first, &count);
  if (region == nullptr) return fail(call, ERROR_INVALID_ADDRESS_);
  if (size == 0) count = region->committed.size() - first;
  if (!host_memory::discard(pageStart(address), count * host_memory::pageSize()))
    return fail(call, ERROR_INVALID_ADDRESS_);
  // The flags are cleared only once the host has dropped the pages. The lock goes with them, so a
  // later VirtualUnlock of these pages fails with ERROR_NOT_LOCKED_.
  setPages(region->committed, first, count, false);
  setPages(region->locked, first, count, false);
  return succeed(call);
}

BOOL StandinKernel::IsBadReadPtr(const void* address, std::size_t size) {
  if (size == 0) return FALSE_;
  return address == nullptr || !host_memory::canRead(address, size);
}

BOOL StandinKernel::IsBadWritePtr(void* address, std::size_t size) {
  if (size == 0) return FALSE_;
  return address == nullptr || !host_memory::canWrite(address, size);
}

BOOL StandinKernel::IsBadStringPtrA(const char* address, std::size_t max) {
  if (address == nullptr) return TRUE_;  // even with max 0, as Wine answers
  // A page at a time: ask whether its part of the range may be read, then look
  // for the zero there (memchr reads no further than the zero it finds).
  const std::size_t page = host_memory::pageSize();
  for (std::size_t done = 0; done < max;) {
    const char* at = address + done;
    // The first step ends at a page boundary, and later ones cover whole pages or what is left of
    // max. Probing all of max at once would call a short string bad when the page after its zero
    // is unmapped. From offset 4080 of a 4096-byte page, the first step is at most 16 bytes.
    const std::size_t toPageEnd = page - bitsOf(at) % page;
    const std::size_t chunk = std::min(toPageEnd, max - done);
    if (!host_memory::canRead(at, chunk)) return TRUE_;
    if (std::memchr(at, 0, chunk) != nullptr) return FALSE_;
    done += chunk;
  }
  return FALSE_;
}

void StandinKernel::RtlMoveMemory(void* destination, const void* source, std::size_t length) {
  std::memmove(destination, source, length);
}

char* StandinKernel::lstrcpyA(char* destination, const char* source) {
  const int length = lstrlenA(source);
  if (source == nullptr || IsBadStringPtrA(source, static_cast<std::size_t>(length) + 1) ||
      IsBadWritePtr(destination, static_cast<std::size_t>(length) + 1)) {
    lastError_ = ERROR_INVALID_PARAMETER_;
    return nullptr;
  }
  std::memmove(destination, source, static_cast<std::size_t>(length) + 1);
  return destination;
}

int StandinKernel::lstrlenA(const char* text) {
  // With no practical limit the scan ends at a zero or at a page that cannot be read, so strlen
  // runs only after a zero was found.
  if (text == nullptr || IsBadStringPtrA(text, std::numeric_limits<std::size_t>::max())) return 0;
  return static_cast<int>(std::strlen(text));
}

// A new order replaces one still pending for the same operation; a count of 0 or less injects
// nothing.
void StandinKernel::failNext(Op op, DWORD error, int count) { faults_[op] = {error, count}; }

bool StandinKernel::isLocked(const void* address) const {
  auto found = regions_.upper_bound(bitsOf(address));
  if (found == regions_.begin()) return false;
  --found;
  const std::size_t offset = bitsOf(address) - found->first;
  // The nearest region at or below the address may end before it, so the offset is tested before
  // the flag is read.
  return offset < found->second.size && found->second.locked[offset / host_memory::pageSize()];
}

StandinKernel::Region* StandinKernel::regionOf(const void* address, std::size_t size, std::size_t* firstPage,
                                               std::size_t* pageCount) {
  // This finds the first region based above the address, so the one before it is the only one that
  // can hold it.
  auto found = regions_.upper_bound(bitsOf(address));
  if (found == regions_.begin() || size == 0) return nullptr;
  --found;
  const std::size_t offset = bitsOf(address) - found->first;
  // Comparing size with the room left avoids adding it to the offset, a sum that could wrap.
  if (offset >= found->second.size || size > found->second.size - offset) return nullptr;
  // The end is rounded up so that a partly covered page counts whole: with 4096-byte pages, offset
  // 4000 and size 200 give first page 0 and count 2.
  const std::size_t page = host_memory::pageSize();
  *firstPage = offset / page;
  *pageCount = (offset + size + page - 1) / page - *firstPage;
  return &found->second;
}

bool StandinKernel::injectedFault(Call call) {
  auto found = faults_.find(call.op);
  if (found == faults_.end() || found->second.second <= 0) return false;
  lastError_ = found->second.first;
  // The entry goes when its count runs out, so a count of 2 fails two calls and lets the third
  // through. The call is logged with succeeded still false.
  if (--found->second.second == 0) faults_.erase(found);
  calls_.push_back(call);
  return true;
}

BOOL StandinKernel::fail(Call call, DWORD error) {
  lastError_ = error;
  call.succeeded = false;
  calls_.push_back(call);
  return FALSE_;
}

BOOL StandinKernel::succeed(Call call) {
  call.succeeded = true;
  calls_.push_back(call);
  return TRUE_;
}

}  // namespace tv

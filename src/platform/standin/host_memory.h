// Pages of the host's own memory for the stand-in kernel: mapping, access,
// locking, and probes that ask the host whether a range may really be read or
// written (an address that is not mapped is bad).
#pragma once
#include <cstddef>

namespace tv::host_memory {

enum class Access { None, Read, ReadWrite, ReadWriteExecute };

std::size_t pageSize();
// A fresh zero-filled region of whole pages; null on failure.
void* map(std::size_t size, Access access);
bool unmap(void* base, std::size_t size);
// Drops the pages' contents and makes them inaccessible; the range stays reserved.
bool discard(void* address, std::size_t size);
bool lock(void* address, std::size_t size);
bool unlock(void* address, std::size_t size);

bool canRead(const void* address, std::size_t size);
// Asks without changing a byte.
bool canWrite(void* address, std::size_t size);

}  // namespace tv::host_memory

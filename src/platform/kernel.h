// The kernel32 operations the program calls.
#pragma once
#include <cstddef>

#include "platform/win_types.h"

namespace tv {

inline constexpr DWORD MEM_COMMIT_ = 0x1000;
inline constexpr DWORD MEM_RESERVE_ = 0x2000;
inline constexpr DWORD MEM_RELEASE_ = 0x8000;
inline constexpr DWORD PAGE_READWRITE_ = 0x04;

class Kernel {
 public:
  virtual ~Kernel() = default;
  // Writes the temp folder's path (with its trailing backslash) and returns its
  // length; returns 0 on failure, or the size needed when the buffer is too small.
  virtual DWORD GetTempPathA(DWORD bufferLength, char* buffer) = 0;

  virtual void* VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect) = 0;
  virtual BOOL VirtualLock(void* address, std::size_t size) = 0;
  virtual BOOL VirtualUnlock(void* address, std::size_t size) = 0;
  virtual BOOL VirtualFree(void* address, std::size_t size, DWORD freeType) = 0;
  virtual BOOL IsBadReadPtr(const void* address, std::size_t size) = 0;
  virtual BOOL IsBadWritePtr(void* address, std::size_t size) = 0;
  virtual BOOL IsBadStringPtrA(const char* address, std::size_t max) = 0;
  virtual void RtlMoveMemory(void* destination, const void* source, std::size_t length) = 0;
  virtual char* lstrcpyA(char* destination, const char* source) = 0;
  virtual int lstrlenA(const char* text) = 0;
  // Why the last operation that failed did.
  virtual DWORD GetLastError() = 0;
};

}  // namespace tv

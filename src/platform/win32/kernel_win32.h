// The kernel through kernel32: each operation is the Windows call.
#pragma once
#include <windows.h>

#include "platform/kernel.h"

// Again, for a file that included kernel.h before <windows.h>.
#ifdef RtlMoveMemory
#undef RtlMoveMemory
#endif

namespace tv {

// Holds no state of its own, so the results and the last error are those of the calling thread's
// Windows calls.
class Win32Kernel : public Kernel {
 public:
  DWORD GetTempPathW(DWORD bufferLength, wchar_t* buffer) override;
  // Replaces *value and returns its length without the terminating zero. A missing variable and an
  // empty one both give 0 and an empty *value.
  DWORD GetEnvironmentVariableW(const std::wstring& name, std::wstring* value) override;
  void* VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect) override;
  BOOL VirtualLock(void* address, std::size_t size) override;
  BOOL VirtualUnlock(void* address, std::size_t size) override;
  BOOL VirtualFree(void* address, std::size_t size, DWORD freeType) override;
  BOOL IsBadReadPtr(const void* address, std::size_t size) override;
  BOOL IsBadWritePtr(void* address, std::size_t size) override;
  BOOL IsBadStringPtrA(const char* address, std::size_t max) override;
  // With the headers' macro still defined, this declaration would be rewritten to memmove and
  // override nothing.
  void RtlMoveMemory(void* destination, const void* source, std::size_t length) override;
  char* lstrcpyA(char* destination, const char* source) override;
  int lstrlenA(const char* text) override;
  DWORD GetLastError() override;
};

}  // namespace tv

#include "platform/win32/kernel_win32.h"

// The headers make RtlMoveMemory a macro for memmove; the program calls
// kernel32's own export.
extern "C" __declspec(dllimport) void WINAPI RtlMoveMemory(void* destination, const void* source, SIZE_T length);

namespace tv {

DWORD Win32Kernel::GetTempPathA(DWORD bufferLength, char* buffer) { return ::GetTempPathA(bufferLength, buffer); }

void* Win32Kernel::VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect) {
  return ::VirtualAlloc(address, size, allocationType, protect);
}

BOOL Win32Kernel::VirtualLock(void* address, std::size_t size) { return ::VirtualLock(address, size); }

BOOL Win32Kernel::VirtualUnlock(void* address, std::size_t size) { return ::VirtualUnlock(address, size); }

BOOL Win32Kernel::VirtualFree(void* address, std::size_t size, DWORD freeType) {
  return ::VirtualFree(address, size, freeType);
}

BOOL Win32Kernel::IsBadReadPtr(const void* address, std::size_t size) { return ::IsBadReadPtr(address, size); }

BOOL Win32Kernel::IsBadWritePtr(void* address, std::size_t size) { return ::IsBadWritePtr(address, size); }

BOOL Win32Kernel::IsBadStringPtrA(const char* address, std::size_t max) { return ::IsBadStringPtrA(address, max); }

void Win32Kernel::RtlMoveMemory(void* destination, const void* source, std::size_t length) {
  ::RtlMoveMemory(destination, source, length);
}

char* Win32Kernel::lstrcpyA(char* destination, const char* source) { return ::lstrcpyA(destination, source); }

int Win32Kernel::lstrlenA(const char* text) { return ::lstrlenA(text); }

DWORD Win32Kernel::GetLastError() { return ::GetLastError(); }

}  // namespace tv

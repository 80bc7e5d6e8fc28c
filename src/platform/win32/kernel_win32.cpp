#include "platform/win32/kernel_win32.h"

#include <string>
#include <utility>

// The headers make RtlMoveMemory a macro for memmove; the program calls
// kernel32's own export.
extern "C" __declspec(dllimport) void WINAPI RtlMoveMemory(void* destination, const void* source, SIZE_T length);

namespace tv {

DWORD Win32Kernel::GetTempPathW(DWORD bufferLength, wchar_t* buffer) { return ::GetTempPathW(bufferLength, buffer); }

DWORD Win32Kernel::GetEnvironmentVariableW(const std::wstring& name, std::wstring* value) {
  std::wstring buffer(256, L'\0');
  for (;;) {
    const ::DWORD length = ::GetEnvironmentVariableW(name.c_str(), buffer.data(), static_cast<::DWORD>(buffer.size()));
    if (length < buffer.size()) {  // the value and its zero fitted, or there is none (0)
      buffer.resize(length);
      *value = std::move(buffer);
      return length;
    }
    // The room the value needs, with its zero; asked again, since it may have
    // grown in between.
    buffer.assign(length, L'\0');
  }
}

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

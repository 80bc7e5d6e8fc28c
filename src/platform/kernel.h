// The kernel32 operations the program calls.
#pragma once
#include <cstddef>
#include <string>

#include "platform/win_types.h"

// <windows.h> makes RtlMoveMemory a macro for memmove; the interface keeps the
// Windows name for its member, so a file that includes both includes
// <windows.h> first.
#ifdef RtlMoveMemory
#undef RtlMoveMemory
#endif

namespace tv {

inline constexpr DWORD MEM_COMMIT_ = 0x1000;
inline constexpr DWORD MEM_RESERVE_ = 0x2000;
inline constexpr DWORD MEM_DECOMMIT_ = 0x4000;
inline constexpr DWORD MEM_RELEASE_ = 0x8000;
inline constexpr DWORD PAGE_NOACCESS_ = 0x01;
inline constexpr DWORD PAGE_READONLY_ = 0x02;
inline constexpr DWORD PAGE_READWRITE_ = 0x04;

inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY_ = 8;
inline constexpr DWORD ERROR_NOT_LOCKED_ = 158;
inline constexpr DWORD ERROR_ENVVAR_NOT_FOUND_ = 203;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE_ = 206;
inline constexpr DWORD ERROR_INVALID_ADDRESS_ = 487;
inline constexpr DWORD ERROR_WORKING_SET_QUOTA_ = 1453;

class Kernel {
 public:
  virtual ~Kernel() = default;
  // Writes the temp folder's path, in full and with its trailing backslash, and
  // returns its length in characters; returns 0 on failure, or the size needed
  // (with the terminating zero) when the buffer is too small. The folder is the
  // first of TMP, TEMP and USERPROFILE that is set and not empty, made a full
  // path against the current folder, else the Windows folder.
  virtual DWORD GetTempPathW(DWORD bufferLength, wchar_t* buffer) = 0;
  // The variable's value and its length; 0 and an empty value when it is not
  // set (ERROR_ENVVAR_NOT_FOUND) or set to nothing (the last error untouched).
  // Names are compared without regard to case.
  virtual DWORD GetEnvironmentVariableW(const std::wstring& name, std::wstring* value) = 0;

  // Null on failure. With address null and MEM_COMMIT the system reserves and
  // commits a zero-filled region of whole pages.
  virtual void* VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect) = 0;
  virtual BOOL VirtualLock(void* address, std::size_t size) = 0;
  virtual BOOL VirtualUnlock(void* address, std::size_t size) = 0;
  // MEM_DECOMMIT gives back the pages of a range; MEM_RELEASE the whole region,
  // given its base address and size 0.
  virtual BOOL VirtualFree(void* address, std::size_t size, DWORD freeType) = 0;
  // The probes: 0 when every byte of the range may be read (written); a size
  // of 0 is always good. IsBadStringPtrA checks up to the text's terminating
  // zero or `max` bytes, whichever comes first; a null text is always bad.
  virtual BOOL IsBadReadPtr(const void* address, std::size_t size) = 0;
  virtual BOOL IsBadWritePtr(void* address, std::size_t size) = 0;
  virtual BOOL IsBadStringPtrA(const char* address, std::size_t max) = 0;
  virtual void RtlMoveMemory(void* destination, const void* source, std::size_t length) = 0;
  // Null (copy) or 0 (length) when a side cannot be read or written.
  virtual char* lstrcpyA(char* destination, const char* source) = 0;
  virtual int lstrlenA(const char* text) = 0;
  // Why the last operation that failed did.
  virtual DWORD GetLastError() = 0;
};

}  // namespace tv

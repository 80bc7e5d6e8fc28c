// kernel32 in a preview. Nothing here reaches beyond the program: the temp
// path and the environment are read, the memory is the program's own (the
// cache listing reads each entry through a block of it), the probes and
// copies stay inside it. So each call passes to the real kernel, one by one:
// a call added to the interface stops the build here until it is decided
// whether it may pass.
#pragma once
#include <cstddef>
#include <string>

#include "platform/kernel.h"

namespace tv {

class PreviewKernel : public Kernel {
 public:
  explicit PreviewKernel(Kernel& real) : real_(real) {}

  DWORD GetTempPathW(DWORD bufferLength, wchar_t* buffer) override { return real_.GetTempPathW(bufferLength, buffer); }
  DWORD GetEnvironmentVariableW(const std::wstring& name, std::wstring* value) override {
    return real_.GetEnvironmentVariableW(name, value);
  }
  void* VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect) override {
    return real_.VirtualAlloc(address, size, allocationType, protect);
  }
  BOOL VirtualLock(void* address, std::size_t size) override { return real_.VirtualLock(address, size); }
  BOOL VirtualUnlock(void* address, std::size_t size) override { return real_.VirtualUnlock(address, size); }
  BOOL VirtualFree(void* address, std::size_t size, DWORD freeType) override {
    return real_.VirtualFree(address, size, freeType);
  }
  BOOL IsBadReadPtr(const void* address, std::size_t size) override { return real_.IsBadReadPtr(address, size); }
  BOOL IsBadWritePtr(void* address, std::size_t size) override { return real_.IsBadWritePtr(address, size); }
  BOOL IsBadStringPtrA(const char* address, std::size_t max) override { return real_.IsBadStringPtrA(address, max); }
  void RtlMoveMemory(void* destination, const void* source, std::size_t length) override {
    real_.RtlMoveMemory(destination, source, length);
  }
  char* lstrcpyA(char* destination, const char* source) override { return real_.lstrcpyA(destination, source); }
  int lstrlenA(const char* text) override { return real_.lstrlenA(text); }
  DWORD GetLastError() override { return real_.GetLastError(); }

 private:
  Kernel& real_;
};

}  // namespace tv

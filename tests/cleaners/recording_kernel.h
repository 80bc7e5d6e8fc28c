// A kernel that passes every call on to another one and notes the memory
// calls, so a test sees what the program asked of the real kernel too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel.h"

namespace tv {

// Results come back unchanged from the wrapped kernel, which is held by reference and must outlive
// this object. The records only grow, so a test that needs a clean start takes a new recorder or
// notes the count beforehand. Questions such as IsBadReadPtr are passed on without a note, which
// keeps them out of the compared lists.
class RecordingKernel : public Kernel {
 public:
  struct Call {
    std::string op;  // "VirtualAlloc", "VirtualLock", "VirtualUnlock", "VirtualFree"
    std::uintptr_t address;
    std::size_t size;
    DWORD flags;  // allocation type, free type, or 0
    DWORD protect;
    // Lets whole call lists be compared with EXPECT_EQ. All five fields count, so a field added to
    // Call joins every comparison.
    bool operator==(const Call&) const = default;
  };

  explicit RecordingKernel(Kernel& kernel) : kernel_(kernel) {}

  DWORD GetTempPathW(DWORD bufferLength, wchar_t* buffer) override {
    return kernel_.GetTempPathW(bufferLength, buffer);
  }
  DWORD GetEnvironmentVariableW(const std::wstring& name, std::wstring* value) override {
    return kernel_.GetEnvironmentVariableW(name, value);
  }
  void* VirtualAlloc(void* address, std::size_t size, DWORD type, DWORD protect) override {
    // Forwarded before it is noted, unlike the other calls, because the address is known only from
    // the result. A failed allocation is noted with address 0.
    void* block = kernel_.VirtualAlloc(address, size, type, protect);
    calls.push_back({"VirtualAlloc", bits(block), size, type, protect});
    return block;
  }
  BOOL VirtualLock(void* address, std::size_t size) override {
    // Noted whatever the outcome: a lock that fails leaves the same entry as one that succeeds.
    calls.push_back({"VirtualLock", bits(address), size, 0, 0});
    return kernel_.VirtualLock(address, size);
  }
  BOOL VirtualUnlock(void* address, std::size_t size) override {
    calls.push_back({"VirtualUnlock", bits(address), size, 0, 0});
    return kernel_.VirtualUnlock(address, size);
  }
  BOOL VirtualFree(void* address, std::size_t size, DWORD freeType) override {
    // The size is kept as passed, so a decommit shows the block's size and a release shows 0.
    calls.push_back({"VirtualFree", bits(address), size, freeType, 0});
    return kernel_.VirtualFree(address, size, freeType);
  }
  BOOL IsBadReadPtr(const void* address, std::size_t size) override { return kernel_.IsBadReadPtr(address, size); }
  BOOL IsBadWritePtr(void* address, std::size_t size) override { return kernel_.IsBadWritePtr(address, size); }
  BOOL IsBadStringPtrA(const char* address, std::size_t max) override { return kernel_.IsBadStringPtrA(address, max); }
  void RtlMoveMemory(void* destination, const void* source, std::size_t length) override {
    // Copies are counted apart from calls, so they do not disturb the lists of memory calls. Each
    // call adds one, whatever its length.
    ++moves;
    kernel_.RtlMoveMemory(destination, source, length);
  }
  char* lstrcpyA(char* destination, const char* source) override { return kernel_.lstrcpyA(destination, source); }
  int lstrlenA(const char* text) override { return kernel_.lstrlenA(text); }
  DWORD GetLastError() override { return kernel_.GetLastError(); }

  std::vector<Call> calls;
  int moves = 0;

 private:
  static std::uintptr_t bits(const void* address) { return reinterpret_cast<std::uintptr_t>(address); }
  Kernel& kernel_;
};

}  // namespace tv

// The kernel operations' answers that the program relies on, checked on the
// stand-in kernel and on kernel32 under Wine alike.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "platform/kernel.h"

namespace tv::kernel_cases {

constexpr std::size_t kPage = 4096;

// A region of `pages` pages, committed read-write unless `protect` says
// otherwise, released when it goes.
class Region {
 public:
  Region(Kernel& kernel, std::size_t pages, DWORD type = MEM_COMMIT_, DWORD protect = PAGE_READWRITE_)
      : kernel_(kernel), base_(static_cast<char*>(kernel.VirtualAlloc(nullptr, pages * kPage, type, protect))) {
    EXPECT_NE(base_, nullptr);
  }
  ~Region() { release(); }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  char* get() const { return base_; }
  bool release() {
    if (base_ == nullptr) return true;
    return kernel_.VirtualFree(std::exchange(base_, nullptr), 0, MEM_RELEASE_) != 0;
  }

 private:
  Kernel& kernel_;
  char* base_;
};

struct Probe {
  const char* what;
  std::function<void*(Kernel&, std::list<Region>&)> address;  // may keep regions alive in the vector
  std::size_t size;
  bool readable, writable;
};

inline const char kConstantText[] = "constant";

inline std::vector<Probe> probes() {
  static char writableStatic[16];
  auto commit = [](DWORD protect) {
    return [protect](Kernel& k, std::list<Region>& keep) -> void* {
      return keep.emplace_back(k, 1, MEM_COMMIT_, protect).get();
    };
  };
  return {
      {"null, no bytes", [](Kernel&, std::list<Region>&) -> void* { return nullptr; }, 0, true, true},
      {"null", [](Kernel&, std::list<Region>&) -> void* { return nullptr; }, 1, false, false},
      {"read-write page", commit(PAGE_READWRITE_), kPage, true, true},
      {"read-only page", commit(PAGE_READONLY_), kPage, true, false},
      {"no-access page", commit(PAGE_NOACCESS_), 1, false, false},
      {"reserved page",
       [](Kernel& k, std::list<Region>& keep) -> void* { return keep.emplace_back(k, 1, MEM_RESERVE_).get(); }, 1,
       false, false},
      {"read-write page and the reserved one after it",
       [](Kernel& k, std::list<Region>& keep) -> void* {
         char* base = keep.emplace_back(k, 2).get();
         EXPECT_TRUE(k.VirtualFree(base + kPage, kPage, MEM_DECOMMIT_));
         return base + kPage - 8;
       },
       16, false, false},
      {"constant text", [](Kernel&, std::list<Region>&) -> void* { return const_cast<char*>(kConstantText); },
       sizeof kConstantText, true, false},
      {"static buffer", [](Kernel&, std::list<Region>&) -> void* { return writableStatic; }, sizeof writableStatic,
       true, true},
  };
}

struct KernelCase {
  const char* name;
  std::function<void(Kernel&)> run;
};

inline std::vector<KernelCase> cases() {
  return {
      {"a committed region is zero-filled, page-aligned, and given back with MEM_RELEASE",
       [](Kernel& k) {
         char* block = static_cast<char*>(k.VirtualAlloc(nullptr, 100, MEM_COMMIT_, PAGE_READWRITE_));
         ASSERT_NE(block, nullptr);
         EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kPage, 0u);
         EXPECT_EQ(std::string(block, kPage), std::string(kPage, '\0')) << "whole pages, zero-filled";
         std::memset(block, 'x', kPage);
         EXPECT_TRUE(k.VirtualLock(block, 100));
         EXPECT_TRUE(k.VirtualUnlock(block, 100));
         EXPECT_TRUE(k.VirtualFree(block, 100, MEM_DECOMMIT_));
         EXPECT_TRUE(k.IsBadReadPtr(block, 1)) << "decommitted pages cannot be read";
         EXPECT_FALSE(k.VirtualFree(block, 100, MEM_RELEASE_)) << "a release names no size";
         EXPECT_EQ(k.GetLastError(), ERROR_INVALID_PARAMETER_);
         EXPECT_TRUE(k.VirtualFree(block, 0, MEM_RELEASE_));
         EXPECT_FALSE(k.VirtualFree(block, 0, MEM_RELEASE_)) << "released once only";
       }},
      {"the probes tell readable and writable memory from the rest",
       [](Kernel& k) {
         for (const Probe& p : probes()) {
           SCOPED_TRACE(p.what);
           std::list<Region> keep;
           void* address = p.address(k, keep);
           EXPECT_EQ(k.IsBadReadPtr(address, p.size) == 0, p.readable);
           EXPECT_EQ(k.IsBadWritePtr(address, p.size) == 0, p.writable);
         }
       }},
      {"the write probe changes nothing",
       [](Kernel& k) {
         Region region(k, 1);
         std::memcpy(region.get(), "keep", 5);
         EXPECT_FALSE(k.IsBadWritePtr(region.get(), kPage));
         EXPECT_STREQ(region.get(), "keep");
       }},
      {"the string probe reads up to the zero or the bound",
       [](Kernel& k) {
         Region region(k, 2);
         char* end = region.get() + kPage;
         ASSERT_TRUE(k.VirtualFree(end, kPage, MEM_DECOMMIT_));
         std::memcpy(end - 3, "xyz", 3);  // no zero before the page ends
         std::memcpy(end - 10, "ab", 3);
         EXPECT_FALSE(k.IsBadStringPtrA("abc", 100));
         EXPECT_FALSE(k.IsBadStringPtrA(end - 10, 100)) << "ends at its zero";
         EXPECT_FALSE(k.IsBadStringPtrA(end - 3, 3)) << "ends at the bound";
         EXPECT_TRUE(k.IsBadStringPtrA(end - 3, 4)) << "runs into the decommitted page";
         EXPECT_TRUE(k.IsBadStringPtrA(nullptr, 1));
         EXPECT_TRUE(k.IsBadStringPtrA(nullptr, 0));
         EXPECT_FALSE(k.IsBadStringPtrA(end - 3, 0)) << "no byte to read";
       }},
      {"text length and copy, and what they give for memory they cannot use",
       [](Kernel& k) {
         EXPECT_EQ(k.lstrlenA("abc"), 3);
         EXPECT_EQ(k.lstrlenA(""), 0);
         EXPECT_EQ(k.lstrlenA(nullptr), 0);
         Region reserved(k, 1, MEM_RESERVE_);
         EXPECT_EQ(k.lstrlenA(reserved.get()), 0);

         char buffer[8];
         std::memset(buffer, '#', sizeof buffer);
         EXPECT_EQ(k.lstrcpyA(buffer, "abc"), buffer);
         EXPECT_EQ(std::string(buffer, 8), std::string("abc\0####", 8));
         Region readOnly(k, 1, MEM_COMMIT_, PAGE_READONLY_);
         EXPECT_EQ(k.lstrcpyA(readOnly.get(), "abc"), nullptr);
         EXPECT_EQ(readOnly.get()[0], '\0');
       }},
      {"a move copies overlapping ranges as they were",
       [](Kernel& k) {
         char text[] = "abcdef";
         k.RtlMoveMemory(text + 2, text, 4);
         EXPECT_STREQ(text, "ababcd");
       }},
      {"a lock needs committed pages; an unlock, locked ones",
       [](Kernel& k) {
         Region reserved(k, 1, MEM_RESERVE_);
         EXPECT_FALSE(k.VirtualLock(reserved.get(), 1));
         Region region(k, 1);
         EXPECT_TRUE(k.VirtualLock(region.get(), kPage));
         EXPECT_TRUE(k.VirtualUnlock(region.get(), kPage));
       }},
  };
}

// GetTempPathA against the path the platform holds (with its trailing backslash).
inline void checkTempPath(Kernel& k, const std::string& expected) {
  const auto needed = static_cast<DWORD>(expected.size() + 1);
  EXPECT_EQ(k.GetTempPathA(0, nullptr), needed) << "the size needed, with the zero";
  std::string small(expected.size(), '#');
  EXPECT_EQ(k.GetTempPathA(static_cast<DWORD>(small.size()), small.data()), needed);
  EXPECT_EQ(small, std::string(expected.size(), '#')) << "a buffer too small is left alone";
  std::string exact(needed + 2, '#');
  EXPECT_EQ(k.GetTempPathA(needed, exact.data()), needed - 1);
  EXPECT_EQ(exact, expected + std::string(1, '\0') + "##");
}

inline void runAll(Kernel& kernel) {
  for (const KernelCase& c : cases()) {
    SCOPED_TRACE(c.name);
    c.run(kernel);
  }
}

}  // namespace tv::kernel_cases

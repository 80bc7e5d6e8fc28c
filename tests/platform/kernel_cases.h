// The kernel operations' answers that the program relies on, checked on the
// stand-in kernel and on kernel32 under Wine alike.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel.h"

namespace tv::kernel_cases {

// Describes the expected answers as tables of data and lambdas, and runs them against a Kernel
// passed by reference, so one set of expectations judges whichever implementation the caller
// supplies. runAll walks cases(), and one of those cases walks probes() in turn; Region owns the
// pages they allocate. The environment checks stand apart because they also need a way to set
// variables and a known current folder: runEnvironmentCases fills the placeholders of each row,
// sets three variables, and hands the expected path to checkTempPath. The caller must already have
// made that folder current.
constexpr std::size_t kPage = 4096;

// A region of `pages` pages, committed read-write unless `protect` says
// otherwise, released when it goes.
class Region {
 public:
  Region(Kernel& kernel, std::size_t pages, DWORD type = MEM_COMMIT_, DWORD protect = PAGE_READWRITE_)
      : kernel_(kernel), base_(static_cast<char*>(kernel.VirtualAlloc(nullptr, pages * kPage, type, protect))) {
    // An EXPECT, since gtest's fatal ASSERT cannot be used in a constructor. After a failed
    // allocation the object still exists with a null base_, so get() gives null and release() has
    // nothing to do.
    EXPECT_NE(base_, nullptr);
  }
  ~Region() { release(); }
  // Two owners would free the same pages. This also rules out moves, so probes build their regions
  // in place in a std::list, which never relocates its elements.
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  char* get() const { return base_; }
  bool release() {
    if (base_ == nullptr) return true;
    // base_ is cleared before the call is made, so a release that fails is not tried again by the
    // destructor. A release takes size 0 and gives back the whole region.
    return kernel_.VirtualFree(std::exchange(base_, nullptr), 0, MEM_RELEASE_) != 0;
  }

 private:
  Kernel& kernel_;
  char* base_;
};

struct Probe {
  const char* what;
  // The address may lie in a region appended to the list, so the list has to live until both
  // probes of that address are done.
  std::function<void*(Kernel&, std::list<Region>&)> address;  // may keep regions alive in the vector
  std::size_t size;
  // The answers hold for the range as a whole: one unusable byte among the `size` bytes makes the
  // expected answer false.
  bool readable, writable;
};

inline const char kConstantText[] = "constant";

inline std::vector<Probe> probes() {
  // Static, so its address stays valid after probes() returns and the lambda below can name it
  // without a capture.
  static char writableStatic[16];
  auto commit = [](DWORD protect) {
    // Captures `protect` by value, because the parameter is gone by the time the probe runs.
    return [protect](Kernel& k, std::list<Region>& keep) -> void* {
      return keep.emplace_back(k, 1, MEM_COMMIT_, protect).get();
    };
  };
  // A range of no bytes touches nothing, so null passes both probes at size 0 and fails both at
  // size 1.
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
         // With 4096-byte pages the range covers offsets 4088 to 4103: eight bytes in the
         // committed page and eight in the decommitted one. A probe that looked only at the first
         // byte would wrongly pass it.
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
  // A failing ASSERT inside the lambda returns from that lambda only, so the remaining cases still
  // run.
  std::function<void(Kernel&)> run;
};

inline std::vector<KernelCase> cases() {
  return {
      {"a committed region is zero-filled, page-aligned, and given back with MEM_RELEASE",
       [](Kernel& k) {
         // The 100 bytes asked for are rounded up to a whole page, which is why the lines below
         // may read and fill all kPage bytes.
         char* block = static_cast<char*>(k.VirtualAlloc(nullptr, 100, MEM_COMMIT_, PAGE_READWRITE_));
         ASSERT_NE(block, nullptr);
         EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kPage, 0u);
         EXPECT_EQ(std::string(block, kPage), std::string(kPage, '\0')) << "whole pages, zero-filled";
         std::memset(block, 'x', kPage);
         EXPECT_TRUE(k.VirtualLock(block, 100));
         EXPECT_TRUE(k.VirtualUnlock(block, 100));
         // Decommitting takes every page the range touches, here the whole one, but leaves the
         // addresses reserved. The region therefore still has to be released afterwards.
         EXPECT_TRUE(k.VirtualFree(block, 100, MEM_DECOMMIT_));
         EXPECT_TRUE(k.IsBadReadPtr(block, 1)) << "decommitted pages cannot be read";
         // The refused release must leave the reservation in place, or the correct one two lines
         // down would fail.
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
           // The IsBad calls return zero for usable memory, hence the comparison with 0 before
           // matching `readable`.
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
         // Three bytes, "ab" and its zero, at offsets end-10 to end-8, clear of the "xyz" that
         // fills the last three bytes of the page.
         std::memcpy(end - 10, "ab", 3);
         EXPECT_FALSE(k.IsBadStringPtrA("abc", 100));
         EXPECT_FALSE(k.IsBadStringPtrA(end - 10, 100)) << "ends at its zero";
         EXPECT_FALSE(k.IsBadStringPtrA(end - 3, 3)) << "ends at the bound";
         EXPECT_TRUE(k.IsBadStringPtrA(end - 3, 4)) << "runs into the decommitted page";
         EXPECT_TRUE(k.IsBadStringPtrA(nullptr, 1));
         // Null is refused even with a bound of 0, unlike the read probe above, which accepts null
         // for no bytes.
         EXPECT_TRUE(k.IsBadStringPtrA(nullptr, 0));
         EXPECT_FALSE(k.IsBadStringPtrA(end - 3, 0)) << "no byte to read";
       }},
      {"text length and copy, and what they give for memory they cannot use",
       [](Kernel& k) {
         EXPECT_EQ(k.lstrlenA("abc"), 3);
         EXPECT_EQ(k.lstrlenA(""), 0);
         EXPECT_EQ(k.lstrlenA(nullptr), 0);
         Region reserved(k, 1, MEM_RESERVE_);
         // Reserved pages cannot be read; the call must turn that into a length of 0 and not let
         // the access fault reach the program.
         EXPECT_EQ(k.lstrlenA(reserved.get()), 0);

         char buffer[8];
         std::memset(buffer, '#', sizeof buffer);
         EXPECT_EQ(k.lstrcpyA(buffer, "abc"), buffer);
         // Both strings are built with an explicit length of 8 so that the comparison goes past
         // the zero: four bytes written, four '#' untouched.
         EXPECT_EQ(std::string(buffer, 8), std::string("abc\0####", 8));
         Region readOnly(k, 1, MEM_COMMIT_, PAGE_READONLY_);
         EXPECT_EQ(k.lstrcpyA(readOnly.get(), "abc"), nullptr);
         EXPECT_EQ(readOnly.get()[0], '\0');
       }},
      {"a move copies overlapping ranges as they were",
       [](Kernel& k) {
         char text[] = "abcdef";
         // Source bytes 0 to 3 and target bytes 2 to 5 overlap. A plain forward byte copy would
         // read bytes it had already overwritten and give "ababab".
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

// GetTempPathW against the path it must give (with its trailing backslash), in
// a buffer too small, one just large enough, and one larger.
inline void checkTempPath(Kernel& k, const std::wstring& expected) {
  // Counts the terminating zero. A buffer too small is answered with this number, a successful
  // call with one less: for a path of 17 characters, 18 and 17.
  const auto needed = static_cast<DWORD>(expected.size() + 1);
  EXPECT_EQ(k.GetTempPathW(0, nullptr), needed) << "the size needed, with the zero";
  // One character short: room for the path but not for its zero.
  std::wstring small(expected.size(), L'#');
  EXPECT_EQ(k.GetTempPathW(static_cast<DWORD>(small.size()), small.data()), needed);
  EXPECT_EQ(small[0], L'\0') << "a buffer too small holds no path";
  // Two characters more than the call is told about, so an overrun would show in the trailing
  // "##".
  std::wstring exact(needed + 2, L'#');
  EXPECT_EQ(k.GetTempPathW(needed, exact.data()), needed - 1);
  EXPECT_EQ(exact, expected + std::wstring(1, L'\0') + L"##") << "nothing written past the buffer";
  std::wstring large(300, L'#');
  EXPECT_EQ(k.GetTempPathW(static_cast<DWORD>(large.size()), large.data()), needed - 1);
  EXPECT_EQ(large.substr(0, needed), expected + std::wstring(1, L'\0'));
}

// Sets a variable of the environment the kernel reads; nullopt removes it.
using SetVariable = std::function<void(const std::wstring& name, const std::optional<std::wstring>& value)>;

// The text of a case with "{cwd}" (the current folder), "{up}" (the folder
// that holds it) and "{drive}" ("C:") filled in.
inline std::wstring filled(std::wstring text, const std::wstring& current) {
  // "C:\work\cwd" gives "C:\work", and "d:\cwd" gives "d:" with no backslash, so a row's "{up}\t"
  // still becomes the well-formed "d:\t".
  const std::wstring up = current.substr(0, current.find_last_of(L'\\'));
  // Each search starts again from the front until the token is gone, so `current` must not itself
  // contain the text of a token.
  for (const auto& [token, value] :
       {std::pair<std::wstring, std::wstring>{L"{cwd}", current}, {L"{up}", up}, {L"{drive}", current.substr(0, 2)}})
    for (std::size_t at; (at = text.find(token)) != std::wstring::npos;) text.replace(at, token.size(), value);
  return text;
}

struct TempPathCase {
  const char* what;
  // An empty string sets the variable to nothing, while nullopt removes it. The rows cover both,
  // and in both the next variable is expected to be read.
  std::optional<std::wstring> tmp, temp, profile;  // TMP, TEMP and USERPROFILE; nullopt: not set
  std::optional<std::wstring> expected;            // nullopt: the call fails
};

inline std::vector<TempPathCase> tempPathCases() {
  // Long enough to pass MAX_PATH (260) whatever folder precedes it. Its row also sets a usable
  // TEMP, to show that an overlong TMP fails the call and does not fall through to TEMP.
  const std::wstring longName(300, L'x');
  return {
      {"TMP, a full path", L"{up}\\t", L"{up}\\temp", L"{up}\\me", L"{up}\\t\\"},
      {"TMP with its own trailing backslash", L"{up}\\t\\", {}, {}, L"{up}\\t\\"},
      {"TMP with forward slashes", L"{drive}/x/y", {}, {}, L"{drive}\\x\\y\\"},
      {"TMP with . and .. inside", L"{up}\\a\\.\\b\\..\\c", {}, {}, L"{up}\\a\\c\\"},
      {"TMP with a name the code page cannot spell", L"{up}\\\u0100docs", {}, {}, L"{up}\\\u0100docs\\"},
      {"TMP .: the current folder", L".", L"{up}\\temp", {}, L"{cwd}\\"},
      {"TMP sub: below the current folder", L"sub", L"{up}\\temp", {}, L"{cwd}\\sub\\"},
      {"TMP ..\\sub: beside the current folder", L"..\\sub", {}, {}, L"{up}\\sub\\"},
      {"TMP C:: the current folder of its drive", L"{drive}", {}, {}, L"{cwd}\\"},
      {"TMP C:sub", L"{drive}sub", {}, {}, L"{cwd}\\sub\\"},
      {"TMP \\sub: the current drive's root", L"\\sub", {}, {}, L"{drive}\\sub\\"},
      {"TMP empty: TEMP", L"", L"{up}\\temp", L"{up}\\me", L"{up}\\temp\\"},
      {"TMP not set: TEMP, relative too", {}, L"sub", L"{up}\\me", L"{cwd}\\sub\\"},
      {"TMP and TEMP not set: USERPROFILE", {}, {}, L"{up}\\me", L"{up}\\me\\"},
      {"TMP and TEMP empty: USERPROFILE", L"", L"", L"{up}\\me", L"{up}\\me\\"},
      {"TMP longer than MAX_PATH", L"{up}\\" + longName, L"{up}\\temp", {}, {}},
  };
}

// GetTempPathW and GetEnvironmentVariableW on the variables each case sets;
// `current` is the current folder, a full path without a trailing backslash.
inline void runEnvironmentCases(Kernel& k, const SetVariable& set, const std::wstring& current) {
  {
    SCOPED_TRACE("a variable, its name in any case");
    const std::wstring value = L"v\u0100lue " + std::wstring(1000, L'x');  // longer than a first guess
    set(L"TOLVANE_CASE", value);
    // A leftover value, so that a call that returns 0 without clearing its output is caught.
    std::wstring read = L"stale";
    EXPECT_EQ(k.GetEnvironmentVariableW(L"tolvane_Case", &read), value.size());
    EXPECT_EQ(read, value);
    set(L"TOLVANE_CASE", L"");
    read = L"stale";
    EXPECT_EQ(k.GetEnvironmentVariableW(L"TOLVANE_CASE", &read), 0u) << "set to nothing";
    EXPECT_EQ(read, L"");
    set(L"TOLVANE_CASE", std::nullopt);
    read = L"stale";
    EXPECT_EQ(k.GetEnvironmentVariableW(L"TOLVANE_CASE", &read), 0u) << "not set";
    EXPECT_EQ(read, L"");
    // Empty and missing both return 0 with empty text; the last error is what marks the variable
    // as missing.
    EXPECT_EQ(k.GetLastError(), ERROR_ENVVAR_NOT_FOUND_);
  }
  // Every row sets or removes all three variables, so no row sees what the one before it left.
  // After the last row its values stay in place.
  for (const TempPathCase& c : tempPathCases()) {
    SCOPED_TRACE(c.what);
    // Keeps nullopt as nullopt, so that a variable a row leaves out is removed, not set to an
    // empty text.
    auto fill = [&](const std::optional<std::wstring>& text) -> std::optional<std::wstring> {
      if (!text) return std::nullopt;
      return filled(*text, current);
    };
    set(L"TMP", fill(c.tmp));
    set(L"TEMP", fill(c.temp));
    set(L"USERPROFILE", fill(c.profile));
    if (c.expected) {
      checkTempPath(k, filled(*c.expected, current));
    } else {
      std::wstring buffer(300, L'#');
      EXPECT_EQ(k.GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data()), 0u);
      EXPECT_EQ(k.GetLastError(), ERROR_FILENAME_EXCED_RANGE_);
    }
  }
}

inline void runAll(Kernel& kernel) {
  for (const KernelCase& c : cases()) {
    // Adds the case's name to any failure reported inside it, since the lambdas are otherwise told
    // apart only by line.
    SCOPED_TRACE(c.name);
    c.run(kernel);
  }
}

}  // namespace tv::kernel_cases

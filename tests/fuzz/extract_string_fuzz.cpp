// MemoryBlock::ExtractString over any bytes and any bounds: start addresses
// inside the block, at its end and outside it, and any lMax.
//
// The block lies at the end of its pages, right before a page that cannot be
// read, and a page that cannot be read lies before them too; the bytes of its
// first page before it are poisoned for AddressSanitizer. For each probe the
// block's bytes before the start address and from lMax bytes after it on are
// poisoned too, so a read outside the bound is reported even where the memory
// is there.
//
// Input: two bytes of block size (1 to three pages), the text's code page
// (even: Windows-1252, odd: a two-byte one), the number of probes (1 to 4),
// each probe's place and bound (see probe()), then the block's bytes; a block
// longer than them is filled with their last byte.
//
// What must hold: the text that starts at the address and ends with a zero
// byte within lMax readable bytes, else the empty text; never longer than
// lMax, never holding a zero.
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "cleaners/memory_block.h"
#include "platform/standin/kernel_standin.h"
#include "platform/standin/text_standin.h"
#include "tests/cleaners/two_byte_text.h"
#include "tests/fuzz/fuzz_input.h"

namespace tv {
namespace {

using fuzz::escaped;

// Pages: one that cannot be read, the block's, another that cannot be read.
class GuardedBlock {
 public:
  explicit GuardedBlock(std::size_t size) : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))), size_(size) {
    dataPages_ = (size + page_ - 1) / page_;
    mapped_ = (dataPages_ + 2) * page_;
    base_ = static_cast<char*>(mmap(nullptr, mapped_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base_ == MAP_FAILED) std::abort();
    mprotect(data(), dataPages_ * page_, PROT_READ | PROT_WRITE);
  }
  ~GuardedBlock() {
    ASAN_UNPOISON_MEMORY_REGION(data(), dataPages_ * page_);
    munmap(base_, mapped_);
  }
  GuardedBlock(const GuardedBlock&) = delete;
  GuardedBlock& operator=(const GuardedBlock&) = delete;

  char* data() const { return base_ + page_; }
  char* begin() const { return end() - size_; }
  char* end() const { return data() + dataPages_ * page_; }
  std::size_t size() const { return size_; }
  std::size_t page() const { return page_; }
  char* leadingGuard() const { return base_; }

  // Only [from, to) of the block may be read.
  void allowOnly(const char* from, const char* to) {
    ASAN_UNPOISON_MEMORY_REGION(data(), dataPages_ * page_);
    ASAN_POISON_MEMORY_REGION(data(), static_cast<std::size_t>(from - data()));
    ASAN_POISON_MEMORY_REGION(to, static_cast<std::size_t>(end() - to));
  }

 private:
  std::size_t page_, size_, dataPages_ = 0, mapped_ = 0;
  char* base_ = nullptr;
};

struct Probe {
  std::uintptr_t start;
  LONG lMax;
  bool inside;  // start lies in the block (else nothing there may be read)
};

// A place: 0 inside, 1 at the end, 2 in the guard before, 3 in the guard after,
// 4 null, 5 the first page of the address space, 6 the top of it, 7 the start.
// A bound: 0 small, 1 up to 64 KiB, 2 just under 2^31, 3 negative, 4 zero,
// 5 to the block's end, 6 one past it, 7 one short of it.
Probe probe(fuzz::FuzzInput& in, const GuardedBlock& block) {
  const auto bits = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
  const std::size_t place = in.choice(8), bound = in.choice(8);
  const std::uint64_t offset = in.number(2);
  Probe p{};
  switch (place) {
    case 0:
      p.start = bits(block.begin()) + offset % block.size();
      p.inside = true;
      break;
    case 1: p.start = bits(block.end()); break;
    case 2: p.start = bits(block.leadingGuard()) + offset % block.page(); break;
    case 3: p.start = bits(block.end()) + offset % block.page(); break;
    case 4: p.start = 0; break;
    case 5: p.start = offset % block.page(); break;
    case 6: p.start = std::numeric_limits<std::uintptr_t>::max() - offset; break;
    default:
      p.start = bits(block.begin());
      p.inside = true;
      break;
  }
  const auto toEnd = static_cast<LONG>(bits(block.end()) - (p.inside ? p.start : bits(block.end())));
  const std::uint64_t amount = in.number(2);
  switch (bound) {
    case 0: p.lMax = static_cast<LONG>(amount % 256); break;
    case 1: p.lMax = static_cast<LONG>(amount); break;
    case 2: p.lMax = std::numeric_limits<LONG>::max() - static_cast<LONG>(amount % 256); break;
    case 3: p.lMax = -static_cast<LONG>(amount) - 1; break;
    case 4: p.lMax = 0; break;
    case 5: p.lMax = toEnd; break;
    case 6: p.lMax = toEnd + 1; break;
    default: p.lMax = toEnd - 1; break;
  }
  return p;
}

void checkOne(fuzz::FuzzInput& in) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  GuardedBlock block(1 + in.number(2) % (3 * page));
  StandinText windows1252;
  TwoByteText twoByte;
  Text& text = in.flag() ? static_cast<Text&>(twoByte) : windows1252;
  const std::size_t probes = 1 + in.choice(4);
  Probe wanted[4];
  for (std::size_t i = 0; i < probes; ++i) wanted[i] = probe(in, block);
  std::string bytes = in.rest();
  if (bytes.empty()) bytes = "x";
  bytes.resize(block.size(), bytes.back());
  std::memcpy(block.begin(), bytes.data(), bytes.size());

  StandinKernel kernel;
  MemoryBlock memory(kernel, text);
  for (std::size_t i = 0; i < probes; ++i) {
    const Probe& p = wanted[i];
    // What may be read: from the start, up to the bound and the block's end.
    std::string readable;
    std::wstring expected;
    if (p.inside && p.lMax > 0) {
      const auto from = static_cast<std::size_t>(reinterpret_cast<const char*>(p.start) - block.begin());
      readable = bytes.substr(from, static_cast<std::size_t>(p.lMax));
      const std::size_t zero = readable.find('\0');
      if (zero != std::string::npos) expected = text.FromAnsi(readable.substr(0, zero));
      const char* to = reinterpret_cast<const char*>(p.start) + readable.size();
      block.allowOnly(reinterpret_cast<const char*>(p.start), to);
    } else {
      block.allowOnly(block.end(), block.end());
    }
    const std::wstring got = memory.ExtractString(p.start, p.lMax);
    block.allowOnly(block.begin(), block.end());

    const std::string detail =
        "block of " + std::to_string(block.size()) + " bytes, start " +
        (p.inside ? "+" + std::to_string(p.start - reinterpret_cast<std::uintptr_t>(block.begin()))
                  : std::to_string(p.start)) +
        ", lMax " + std::to_string(p.lMax) + ", readable " + escaped(readable) + "\n got      " + escaped(got) +
        "\n expected " + escaped(expected);
    FUZZ_CHECK(got == expected, detail);
    FUZZ_CHECK(got.size() <= static_cast<std::size_t>(p.lMax > 0 ? p.lMax : 0), "longer than lMax: " + detail);
    FUZZ_CHECK(got.find(L'\0') == std::wstring::npos, "a zero inside: " + detail);
  }
}

}  // namespace
}  // namespace tv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tv::fuzz::FuzzInput in(data, size);
  tv::checkOne(in);
  return 0;
}

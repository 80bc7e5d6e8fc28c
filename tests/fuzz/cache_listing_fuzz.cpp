// LoadCacheLists over any cache: entries of any URL bytes, lengths and types,
// a cache that changes between an entry's size query and its fetch, calls and
// memory that fail, sizes reported wrong (up to 2 GB and beyond), and records
// the cache writes oddly.
//
// Input: the number of entries (0 to 15), each entry (see readEntry), the
// number of events (0 to 15), each event (see readEvent). An event happens at
// one moment the cache reports an entry's size without writing it (the n-th
// such report): the entry goes or changes, others come or go, the next call
// or allocation fails, the next reported size is another, the next record
// written is reshaped; or, from then on, the entry grows at every report or
// every fetch fails.
//
// What must hold: every line filed is the text the record of a fetch names
// (its URL pointer inside the block received, the text ending inside it),
// fetch by fetch, in order; a URL that starts with "Cookie" goes to List3,
// any other to List2; a record left as the cache wrote it gives a URL the
// cache held. The listing ends, the status list is emptied, every enumeration
// is closed and every block given back.
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cleaners/cache_listing.h"
#include "platform/standin/registry_standin.h"
#include "platform/standin/text_standin.h"
#include "platform/standin/url_cache_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/fuzz/fuzz_input.h"

namespace tv {
namespace {

using fuzz::escaped;
using CacheOp = StandinUrlCache::Op;

// How the next record written is reshaped, after the cache wrote it.
struct RecordShape {
  enum Kind : std::uint8_t {
    kNoUrl,         // the URL pointer cleared
    kIntoBlock,     // the URL pointer at an offset of the block
    kAtBlockEnd,    // the URL pointer one past the block
    kNearBlockEnd,  // the URL pointer a few bytes before the block's end
    kElsewhere,     // the URL pointer at a text outside the block
    kUnterminated,  // every zero from the URL on to the block's end made 'z'
    kOverwritten,   // some bytes of the block overwritten
    kCount
  } kind;
  std::uint64_t offset;
  std::string bytes;
};

// A fetch as the program received it: the text its record names, if any.
struct Fetch {
  std::optional<std::string> named;
  bool shaped;
};

const char kElsewhereText[] = "Cookie:not@this.entry/";
constexpr DWORD kLargestFilledBlock = 16 * 1024 * 1024;

std::uintptr_t pointerIn(const std::uint8_t* record) {
  std::uintptr_t url = 0;
  std::memcpy(&url, record + kCacheEntryUrlOffset, sizeof url);
  return url;
}

void setPointer(std::uint8_t* record, DWORD room, std::uintptr_t url) {
  if (room >= kCacheEntryUrlOffset + sizeof url) std::memcpy(record + kCacheEntryUrlOffset, &url, sizeof url);
}

// Another size for an entry whose size is `size`: smaller, larger, near or past 2^31.
DWORD otherSize(DWORD size, std::uint64_t amount) {
  const auto small = static_cast<DWORD>((amount >> 8) % 4096);
  switch (amount % 8) {
    case 0: return size > small ? size - 1 - small % size : 0;
    case 1: return size + small;
    case 2: return 0x7FFFFFFFu - small;
    case 3: return 0x80000000u + small;
    case 4: return 0xFFFFFFFFu - small;
    case 5: return 0;
    case 6: return small % 128;
    default: return static_cast<DWORD>(amount >> 8);
  }
}

// The stand-in cache, seen through the moments after each call: a size to
// report instead, a record to reshape, and every fetch noted.
class ShapedUrlCache : public UrlCache {
 public:
  explicit ShapedUrlCache(StandinUrlCache& cache) : cache_(cache) {}

  UrlCacheFind FindFirstUrlCacheEntryA(const char* pattern, void* buffer, DWORD* size) override {
    const DWORD room = size ? *size : 0;
    if (refuseFetch(buffer, room)) return {};
    const UrlCacheFind find = cache_.FindFirstUrlCacheEntryA(pattern, buffer, size);
    after(!find, buffer, room, size);
    return find;
  }
  BOOL FindNextUrlCacheEntryA(UrlCacheFind find, void* buffer, DWORD* size) override {
    const DWORD room = size ? *size : 0;
    if (refuseFetch(buffer, room)) return FALSE_;
    const BOOL found = cache_.FindNextUrlCacheEntryA(find, buffer, size);
    after(!found, buffer, room, size);
    return found;
  }
  BOOL FindCloseUrlCache(UrlCacheFind find) override { return cache_.FindCloseUrlCache(find); }
  BOOL GetUrlCacheEntryInfoA(const std::string& url, void* buffer, DWORD* size) override {
    return cache_.GetUrlCacheEntryInfoA(url, buffer, size);
  }
  BOOL DeleteUrlCacheEntryA(const std::string& url) override { return cache_.DeleteUrlCacheEntryA(url); }
  DWORD GetLastError() override { return refused_ ? ERROR_FILE_NOT_FOUND_ : cache_.GetLastError(); }

  // How the next size reported is changed (see otherSize).
  std::optional<std::uint64_t> nextSizeChange;
  std::optional<RecordShape> nextShape;
  // From now on every fetch fails (the size queries still answer): an entry
  // the cache can size but no longer read.
  bool fetchesFail = false;
  std::vector<Fetch> fetches;

 private:
  bool refuseFetch(void* buffer, DWORD room) {
    refused_ = buffer != nullptr && fetchesFail;
    if (refused_) fetches.push_back({namedText(static_cast<std::uint8_t*>(buffer), room), false});
    return refused_;
  }

  void after(bool failed, void* buffer, DWORD room, DWORD* size) {
    if (failed && size && cache_.GetLastError() == ERROR_INSUFFICIENT_BUFFER_ && nextSizeChange) {
      *size = otherSize(*size, *nextSizeChange);
      nextSizeChange.reset();
    }
    if (buffer == nullptr) return;
    auto* record = static_cast<std::uint8_t*>(buffer);
    const bool shaped = nextShape.has_value();
    if (shaped) reshape(record, room, *nextShape);
    nextShape.reset();
    fetches.push_back({namedText(record, room), shaped});
  }

  static void reshape(std::uint8_t* record, DWORD room, const RecordShape& shape) {
    if (room == 0) return;
    const auto start = reinterpret_cast<std::uintptr_t>(record);
    switch (shape.kind) {
      case RecordShape::kNoUrl: setPointer(record, room, 0); break;
      case RecordShape::kIntoBlock: setPointer(record, room, start + shape.offset % room); break;
      case RecordShape::kAtBlockEnd: setPointer(record, room, start + room); break;
      case RecordShape::kNearBlockEnd: setPointer(record, room, start + room - 1 - shape.offset % 8 % room); break;
      case RecordShape::kElsewhere: setPointer(record, room, reinterpret_cast<std::uintptr_t>(kElsewhereText)); break;
      case RecordShape::kUnterminated: {
        // Filling a block the size of a wrong report (up to 2 GB) would cost
        // this fuzzer its memory limit, not the program: such blocks stay as written.
        if (room > kLargestFilledBlock) break;
        const std::uintptr_t url = pointerIn(record);
        if (url < start || url >= start + room) break;
        for (std::uintptr_t at = url; at < start + room; ++at)
          if (record[at - start] == 0) record[at - start] = 'z';
        break;
      }
      default: {
        const std::size_t at = shape.offset % room;
        const std::size_t count = std::min<std::size_t>(shape.bytes.size(), room - at);
        std::memcpy(record + at, shape.bytes.data(), count);
        break;
      }
    }
  }

  // The zero-terminated text the record's URL pointer names, when all of it
  // lies in the `room` bytes received.
  static std::optional<std::string> namedText(const std::uint8_t* record, DWORD room) {
    const auto start = reinterpret_cast<std::uintptr_t>(record);
    const std::uintptr_t url = pointerIn(record);
    if (url < start || url >= start + room) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(url);
    const void* zero = std::memchr(text, 0, start + room - url);
    if (zero == nullptr || zero == text) return std::nullopt;
    return std::string(text, static_cast<const char*>(zero));
  }

  StandinUrlCache& cache_;
  bool refused_ = false;
};

StandinUrlCache::Entry readEntry(fuzz::FuzzInput& in) {
  static const char* const kPrefixes[] = {"", "Cookie:", "http://www.example.com/", "cookie:"};
  const std::uint8_t shape = in.byte();
  StandinUrlCache::Entry entry;
  entry.url = kPrefixes[shape & 3];
  // A long run of one letter: entries of up to 64 KiB.
  if (shape & 4) entry.url += std::string(in.number(2), static_cast<char>('a' + shape % 26));
  entry.url += in.counted();
  entry.type = (shape & 8)    ? COOKIE_CACHE_ENTRY_
               : (shape & 16) ? static_cast<DWORD>(in.number(4))
                              : NORMAL_CACHE_ENTRY_;
  if (shape & 32) entry.localFile = in.counted();
  if (shape & 64) entry.headers = in.counted();
  if (shape & 128) entry.extension = in.counted();
  return entry;
}

struct Event {
  int at;  // the size report it happens after, from 1
  std::uint8_t action;
  std::uint64_t amount;
  StandinUrlCache::Entry entry;  // for the entries that come
  RecordShape shape;
};

enum Action : std::uint8_t {
  kEntryGoes,
  kEntryChanges,
  kEntryComes,
  kAnotherGoes,
  kNextFetchFails,
  kNextAllocationFails,
  kNextLockFails,
  kNextRecordReshaped,
  kNextSizeReportedOtherwise,
  kEntryKeepsGrowing,   // at every size report from now on
  kFetchesKeepFailing,  // every fetch from now on
  kActionCount
};

Event readEvent(fuzz::FuzzInput& in) {
  Event event{};
  event.at = 1 + in.choice(32);
  event.action = static_cast<std::uint8_t>(in.choice(kActionCount));
  event.amount = in.number(4);
  if (event.action == kEntryComes) event.entry = readEntry(in);
  if (event.action == kNextRecordReshaped) {
    event.shape.kind = static_cast<RecordShape::Kind>(event.amount % RecordShape::kCount);
    event.shape.offset = event.amount >> 8;
    event.shape.bytes = in.counted();
  }
  return event;
}

std::string noZero(const std::string& url) { return url.substr(0, url.find('\0')); }

void checkOne(fuzz::FuzzInput& in) {
  StandinRegistry registry;
  StandinText text;
  StandinUrlCache cache;
  ShapedUrlCache shaped(cache);
  CleanerHarness h(registry, text, false, {.urlCache = &shaped});

  std::set<std::string> held;  // every URL the cache held at some moment
  const std::size_t entries = in.choice(16);
  for (std::size_t i = 0; i < entries; ++i) {
    StandinUrlCache::Entry entry = readEntry(in);
    held.insert(noZero(entry.url));
    cache.add(std::move(entry));
  }
  std::vector<Event> events(in.choice(16));
  for (Event& event : events) event = readEvent(in);

  int reports = 0;
  std::optional<std::string> growing;
  cache.afterSizeReported = [&](const std::string& url) {
    ++reports;
    for (const Event& event : events) {
      if (event.at != reports) continue;
      switch (event.action) {
        case kEntryGoes: cache.remove(url); break;
        case kEntryChanges: {
          // The same URL, its local file name now of another length (so the entry grows or shrinks).
          StandinUrlCache::Entry changed{url, NORMAL_CACHE_ENTRY_, std::string(event.amount % 600, 'f'), {}, {}};
          cache.add(std::move(changed));
          break;
        }
        case kEntryComes:
          held.insert(noZero(event.entry.url));
          cache.add(event.entry);
          break;
        case kAnotherGoes: {
          const std::vector<std::string> urls = cache.urls();
          if (!urls.empty()) cache.remove(urls[event.amount % urls.size()]);
          break;
        }
        case kNextFetchFails: {
          static const DWORD kErrors[] = {ERROR_ACCESS_DENIED_, ERROR_NO_MORE_ITEMS_, ERROR_INSUFFICIENT_BUFFER_,
                                          ERROR_FILE_NOT_FOUND_};
          const DWORD error = kErrors[event.amount % 4];
          cache.failNext(CacheOp::FindFirst, error);
          cache.failNext(CacheOp::FindNext, error);
          break;
        }
        case kNextAllocationFails:
          h.standinKernel.failNext(StandinKernel::Op::VirtualAlloc, ERROR_NOT_ENOUGH_MEMORY_);
          break;
        case kNextLockFails: h.standinKernel.failNext(StandinKernel::Op::VirtualLock, ERROR_WORKING_SET_QUOTA_); break;
        case kNextRecordReshaped: shaped.nextShape = event.shape; break;
        case kNextSizeReportedOtherwise: shaped.nextSizeChange = event.amount; break;
        case kEntryKeepsGrowing: growing = url; break;
        default: shaped.fetchesFail = true; break;
      }
    }
    if (growing == url) cache.add({url, NORMAL_CACHE_ENTRY_, std::string(16u * reports, 'g'), {}, {}});
  };

  h.status.addItem(L"left from before");
  LoadCacheLists(h.context);

  // What was fetched and filed, spelt out only for a report.
  const auto detail = [&] {
    std::string out = "fetched:\n";
    for (const Fetch& fetch : shaped.fetches)
      out += (fetch.named ? escaped(*fetch.named) : "-") + (fetch.shaped ? " (reshaped)" : "") + "\n";
    out += "filed:\n";
    for (const std::wstring& line : h.List2.items()) out += "List2 " + escaped(line) + "\n";
    for (const std::wstring& line : h.List3.items()) out += "List3 " + escaped(line) + "\n";
    return out;
  };
  std::vector<std::wstring> pages, cookies;
  for (const Fetch& fetch : shaped.fetches) {
    if (!fetch.named) continue;
    if (!fetch.shaped)
      FUZZ_CHECK(held.count(*fetch.named), "a record as the cache wrote it names no URL it held: " + detail());
    const std::wstring url = text.FromAnsi(*fetch.named);
    (url.starts_with(L"Cookie") ? cookies : pages).push_back(url);
  }
  FUZZ_CHECK(h.List2.items() == pages, detail());
  FUZZ_CHECK(h.List3.items() == cookies, detail());
  FUZZ_CHECK(h.status.listCount() == 0, "the status list is not emptied");
  FUZZ_CHECK(cache.openFindCount() == 0, "an enumeration left open: " + detail());
  FUZZ_CHECK(h.standinKernel.regionCount() == 0, "a block not given back: " + detail());
}

}  // namespace
}  // namespace tv

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Lock memory as an ordinary user does, within a small RLIMIT_MEMLOCK, as a
  // working-set quota bounds VirtualLock on Windows. Run as root, locking a
  // block of 2 GB would commit it all.
  rlimit limit{};
  if (getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur > (8u << 20)) {
    limit.rlim_cur = 8u << 20;
    setrlimit(RLIMIT_MEMLOCK, &limit);
  }
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps[2]{};
  if (syscall(SYS_capget, &header, caps) == 0) {
    caps[CAP_IPC_LOCK / 32].effective &= ~(1u << (CAP_IPC_LOCK % 32));
    caps[CAP_IPC_LOCK / 32].permitted &= ~(1u << (CAP_IPC_LOCK % 32));
    syscall(SYS_capset, &header, caps);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tv::fuzz::FuzzInput in(data, size);
  tv::checkOne(in);
  return 0;
}

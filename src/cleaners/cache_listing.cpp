#include "cleaners/cache_listing.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "cleaners/memory_block.h"

namespace tv {
namespace {

// The head copied out of each entry: the structure and the four bytes after it.
constexpr LONG kEntryHeadSize = kCacheEntryInfoSize + 4;

bool isCookie(const std::wstring& url) { return url.starts_with(L"Cookie"); }

// Files the entry just received into a block of `received` bytes.
void fileEntry(CleanerContext& context, MemoryBlock& block, LONG received) {
  std::array<std::uint8_t, kEntryHeadSize> record{};  // zero for every entry: a failed fetch leaves no URL
  block.ReadFrom(reinterpret_cast<std::uintptr_t>(record.data()), kEntryHeadSize);
  std::uintptr_t url = 0;
  std::memcpy(&url, record.data() + kCacheEntryUrlOffset, sizeof url);
  // The URL lies inside the entry received; one that does not is no entry of this block.
  const std::uintptr_t start = block.Handle(), end = start + static_cast<std::uintptr_t>(received);
  if (url == 0 || url < start || url >= end) return;
  const std::wstring text = block.ExtractString(url, static_cast<LONG>(end - url));
  if (text.empty()) return;  // unreadable
  (isCookie(text) ? context.List3 : context.List2).addItem(text);
}

void* bufferOf(const MemoryBlock& block) { return reinterpret_cast<void*>(block.Handle()); }

}  // namespace

void LoadCacheLists(CleanerContext& context) {
  context.status.clear();
  UrlCache& cache = context.platform.urlCache;
  MemoryBlock block(context.platform.kernel, context.platform.text);

  // Each entry: a size query, a block of that size, the fetch into it. The
  // listing ends when a size query reports no entry, when no block can be had
  // for one (the same entry is not tried again), or when fetches keep failing.
  ScopedUrlCacheFind find(cache);
  for (UrlCacheFetchTries tries; !find && tries.left(); tries.record(static_cast<bool>(find))) {
    DWORD size = 0;
    ScopedUrlCacheFind query(cache, cache.FindFirstUrlCacheEntryA(nullptr, nullptr, &size));
    query.close();  // a size query opens no enumeration; should one come back, it goes
    if (static_cast<LONG>(size) <= 0) return;
    block.Allocate(static_cast<LONG>(size));
    if (block.Handle() == 0) return;
    const auto received = static_cast<LONG>(size);
    *find.put() = cache.FindFirstUrlCacheEntryA(nullptr, bufferOf(block), &size);
    fileEntry(context, block, received);
    // Without a handle there is no enumeration to go on with; when the first
    // entry only grew or gave way to a larger one, the listing starts again.
    if (!find && cache.GetLastError() != ERROR_INSUFFICIENT_BUFFER_) return;
  }

  // A failed fetch leaves the enumeration at its entry; fetches that keep
  // failing in a row (an entry that changes at every try, one the cache can
  // size but not read) end the listing instead of asking for ever.
  for (UrlCacheFetchTries tries; find && tries.left();) {
    DWORD size = 0;
    cache.FindNextUrlCacheEntryA(find.get(), nullptr, &size);
    if (static_cast<LONG>(size) <= 0) break;
    block.Allocate(static_cast<LONG>(size));
    if (block.Handle() == 0) break;
    const auto received = static_cast<LONG>(size);
    const BOOL fetched = cache.FindNextUrlCacheEntryA(find.get(), bufferOf(block), &size);
    fileEntry(context, block, received);
    tries.record(fetched != 0);
  }
}

}  // namespace tv

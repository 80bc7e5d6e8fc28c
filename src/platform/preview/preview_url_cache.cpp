/*
 * Serves cache enumerations from copies of the real entries and hides those recorded as deleted. A
 * first find reads the matching real entries into memory; later finds walk that copy and fit each
 * entry's inner pointers to the caller's buffer. A deletion records the URL and tells the
 * preview's files that the entry's local file, if known, is gone. Clearing the history does the
 * same for each history URL still there.
 */
#include "platform/preview/preview_url_cache.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel.h"  // ERROR_INVALID_PARAMETER_

namespace tv {
namespace {

// The text pointers of the 64-bit INTERNET_CACHE_ENTRY_INFOA: source URL,
// local file name, header info, file extension.
constexpr std::size_t kPointerFields[] = {8, 16, 80, 96};

constexpr std::size_t kLocalFileOffset = 16;

std::uintptr_t pointerAt(const std::uint8_t* bytes, std::size_t offset) {
  std::uintptr_t value = 0;
  // Copied bytewise, since a byte buffer promises no alignment for a pointer.
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

// The text a pointer field of an entry points at, when it lies in the entry.
std::string textAt(const std::uint8_t* bytes, std::size_t size, std::size_t field) {
  const auto base = reinterpret_cast<std::uintptr_t>(bytes);
  const std::uintptr_t target = pointerAt(bytes, field);
  // A pointer that leads outside the entry, null included, gives empty text, and the search for
  // the closing zero stops at the entry's end.
  if (target < base || target >= base + size) return {};
  const auto* text = reinterpret_cast<const char*>(target);
  return std::string(text, std::find(text, text + (base + size - target), '\0'));
}

// The history's containers: the visited links and the dated history.
bool isHistoryEntry(const std::string& url) { return url.starts_with("Visited:") || url.starts_with(":"); }

}  // namespace

// Returns FALSE_ so that a caller can record the error and fail in one statement.
BOOL PreviewUrlCache::fail(DWORD error) {
  lastError_ = error;
  return FALSE_;
}

// Besides returning copies, this fills localFiles_, which recordGone reads. Both ways to a
// deletion go through realUrls first, so the whole cache has been listed by then.
std::vector<PreviewUrlCache::Entry> PreviewUrlCache::realEntries(const char* searchPattern) {
  std::vector<Entry> entries;
  std::vector<std::uint8_t> buffer;
  // Keeps the entry just written into `buffer`, `size` bytes long.
  auto keep = [&](DWORD size) {
    Entry entry;
    entry.bytes.assign(buffer.begin(), buffer.begin() + size);
    const auto base = reinterpret_cast<std::uintptr_t>(buffer.data());
    // Pointers are kept as offsets, since the buffer is reused: with the buffer at 1000, a pointer
    // of 1200 in field 8 is kept as 8 and 200.
    for (std::size_t field : kPointerFields) {
      const std::uintptr_t target = pointerAt(buffer.data(), field);
      if (target >= base && target < base + size) entry.pointers.emplace_back(field, target - base);
    }
    entry.url = textAt(buffer.data(), size, kCacheEntryUrlOffset);
    entry.localFile = textAt(buffer.data(), size, kLocalFileOffset);
    if (!entry.localFile.empty()) localFiles_[entry.url] = entry.localFile;
    entries.push_back(std::move(entry));
  };
  // Each entry: its size asked, then fetched into a buffer of that size; an
  // entry that changed in between is tried again as often as the program's
  // listing tries one.
  auto fetch = [&](auto call) {
    for (UrlCacheFetchTries tries; tries.left(); tries.record(false)) {
      DWORD size = 0;
      call(nullptr, &size);
      // Any other error, such as the end of the entries, stops the listing. So does a size below
      // the fixed part, where keep reads its pointer fields.
      if (real_.GetLastError() != ERROR_INSUFFICIENT_BUFFER_ || size < kCacheEntryInfoSize) return false;
      buffer.assign(size, 0);
      DWORD fetched = size;
      if (call(buffer.data(), &fetched)) return keep(size), true;
      if (real_.GetLastError() != ERROR_INSUFFICIENT_BUFFER_) return false;
    }
    return false;
  };

  UrlCacheFind find;
  const bool first = fetch([&](void* info, DWORD* size) {
    const UrlCacheFind found = real_.FindFirstUrlCacheEntryA(searchPattern, info, size);
    // A size query opens no enumeration; should one come back, it goes.
    if (info == nullptr && found) real_.FindCloseUrlCache(found);
    if (info != nullptr) find = found;
    return info != nullptr && static_cast<bool>(found);
  });
  if (!first) return entries;
  // The body is empty because fetch itself keeps each entry.
  while (fetch([&](void* info, DWORD* size) { return real_.FindNextUrlCacheEntryA(find, info, size) != 0; })) {
  }
  real_.FindCloseUrlCache(find);
  return entries;
}

bool PreviewUrlCache::serve(Enumeration& enumeration, void* entryInfo, DWORD* cbEntryInfo) {
  if (cbEntryInfo == nullptr) return fail(ERROR_INVALID_PARAMETER_);
  // Deletions are looked up at serving time, so an entry deleted while an enumeration is open is
  // skipped too.
  while (enumeration.next < enumeration.entries.size() && deletedUrls_.count(enumeration.entries[enumeration.next].url))
    ++enumeration.next;
  if (enumeration.next == enumeration.entries.size()) return fail(ERROR_NO_MORE_ITEMS_);
  const Entry& entry = enumeration.entries[enumeration.next];
  const auto size = static_cast<DWORD>(entry.bytes.size());
  // The position does not move here, so a next call with enough room gets the same entry.
  if (entryInfo == nullptr || *cbEntryInfo < size) {
    *cbEntryInfo = size;
    return fail(ERROR_INSUFFICIENT_BUFFER_);
  }
  auto* out = static_cast<std::uint8_t*>(entryInfo);
  std::memcpy(out, entry.bytes.data(), size);
  for (const auto& [field, target] : entry.pointers) {
    // An offset of 200 in a caller's buffer at 5000 becomes the pointer 5200.
    const std::uintptr_t moved = reinterpret_cast<std::uintptr_t>(out) + target;
    std::memcpy(out + field, &moved, sizeof moved);
  }
  *cbEntryInfo = size;
  ++enumeration.next;
  return true;
}

UrlCacheFind PreviewUrlCache::FindFirstUrlCacheEntryA(const char* searchPattern, void* entryInfo, DWORD* cbEntryInfo) {
  Enumeration enumeration{realEntries(searchPattern)};
  // A failed first call, a size query included, keeps no enumeration; the retry reads the real
  // cache again.
  if (!serve(enumeration, entryInfo, cbEntryInfo)) return {};
  // The handle is the preview's own number, 4 above the last one given, and means something only
  // to finds_. The real enumeration is already closed.
  const UrlCacheFind find{nextFind_ += 4};
  finds_[find] = std::move(enumeration);
  return find;
}

BOOL PreviewUrlCache::FindNextUrlCacheEntryA(UrlCacheFind find, void* entryInfo, DWORD* cbEntryInfo) {
  const auto open = finds_.find(find);
  if (open == finds_.end()) return fail(static_cast<DWORD>(ERROR_INVALID_HANDLE_));
  return serve(open->second, entryInfo, cbEntryInfo) ? TRUE_ : FALSE_;
}

BOOL PreviewUrlCache::FindCloseUrlCache(UrlCacheFind find) {
  if (finds_.erase(find) == 0) return fail(static_cast<DWORD>(ERROR_INVALID_HANDLE_));
  return TRUE_;
}

BOOL PreviewUrlCache::GetUrlCacheEntryInfoA(const std::string& url, void* entryInfo, DWORD* cbEntryInfo) {
  if (deletedUrls_.count(url)) return fail(static_cast<DWORD>(ERROR_FILE_NOT_FOUND_));
  const BOOL answered = real_.GetUrlCacheEntryInfoA(url, entryInfo, cbEntryInfo);
  // A success leaves the last error as it was.
  lastError_ = answered ? lastError_ : real_.GetLastError();
  return answered;
}

// Read once and then kept. Deleted URLs stay in this set, so callers check deletedUrls_ as well.
const std::set<std::string>& PreviewUrlCache::realUrls() {
  if (!realUrls_) {
    realUrls_.emplace();
    for (const Entry& entry : realEntries(nullptr)) realUrls_->insert(entry.url);
  }
  return *realUrls_;
}

bool PreviewUrlCache::holds(const std::string& url) { return realUrls().count(url) != 0; }

void PreviewUrlCache::recordGone(const std::string& url) {
  deletedUrls_.insert(url);
  const auto file = localFiles_.find(url);
  if (file != localFiles_.end()) files_.systemDeletes(file->second);
}

BOOL PreviewUrlCache::DeleteUrlCacheEntryA(const std::string& url) {
  // A second deletion of the same URL fails like one of a URL that was never there.
  if (deletedUrls_.count(url) || !holds(url)) return fail(static_cast<DWORD>(ERROR_FILE_NOT_FOUND_));
  recordGone(url);
  return TRUE_;
}

void PreviewUrlCache::historyCleared() {
  // recordGone does not touch the set walked here, so the loop stays valid while it records.
  for (const std::string& url : realUrls())
    if (isHistoryEntry(url) && !deletedUrls_.count(url)) recordGone(url);
}

}  // namespace tv

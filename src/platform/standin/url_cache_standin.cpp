/*
 * Keeps cache entries in a map ordered by arrival key, with a second map from URL to key, and
 * answers the find, info and delete calls from them. Both finds go through next(), which picks the
 * entry, then answer(), which writes it or reports its size; the info call looks up the key and
 * goes straight to answer(). Each API call fills a Call record, lets injectedFault() end it first,
 * and is logged once: by fail() on failure, by the method itself on success. Whatever adds or
 * drops an entry must change both maps together.
 */
#include "platform/standin/url_cache_standin.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "platform/kernel.h"

namespace tv {
namespace {

// Room for the text and its terminator, rounded up to four: 3 characters take 4 bytes, 4
// characters take (4 + 1 + 3) / 4 * 4 = 8.
constexpr DWORD alignedLength(const std::string& text) { return (static_cast<DWORD>(text.size()) + 1 + 3) / 4 * 4; }

// The 64-bit INTERNET_CACHE_ENTRY_INFOA, field by field.
constexpr std::size_t kStructSize = 0, kUrl = 8, kLocalFile = 16, kType = 24, kHeaderInfo = 80, kHeaderInfoSize = 88,
                      kFileExtension = 96;

template <class T>
void put(std::uint8_t* buffer, std::size_t offset, T value) {
  // Copied bytewise because the caller's buffer need not be aligned for T.
  std::memcpy(buffer + offset, &value, sizeof value);
}

// The structure's own fields, every text pointer null.
void writeStructure(const StandinUrlCache::Entry& entry, std::uint8_t* buffer) {
  std::memset(buffer, 0, kCacheEntryInfoSize);
  put<DWORD>(buffer, kStructSize, kCacheEntryInfoSize);
  put<DWORD>(buffer, kType, entry.type);
}

// Writes the structure and its texts into `buffer`, which holds entrySize bytes.
void writeEntry(const StandinUrlCache::Entry& entry, std::uint8_t* buffer) {
  writeStructure(entry, buffer);
  std::size_t at = kCacheEntryInfoSize;
  // An absent text takes no room and keeps the null pointer writeStructure() left. The URL passes
  // `always`, so even an empty one gets a pointer and four bytes, as entrySize() counts it.
  auto text = [&](const std::string& value, std::size_t pointerOffset, bool always) {
    if (value.empty() && !always) return;
    // Clears the padding too, so no old bytes of the buffer remain between two texts.
    std::memset(buffer + at, 0, alignedLength(value));
    std::memcpy(buffer + at, value.c_str(), value.size() + 1);
    put<std::uintptr_t>(buffer, pointerOffset, reinterpret_cast<std::uintptr_t>(buffer + at));
    at += alignedLength(value);
  };
  text(entry.url, kUrl, true);
  text(entry.localFile, kLocalFile, false);
  text(entry.headers, kHeaderInfo, false);
  // Counts the characters without the terminator; stays 0 when there are no headers.
  if (!entry.headers.empty()) put<DWORD>(buffer, kHeaderInfoSize, static_cast<DWORD>(entry.headers.size()));
  text(entry.extension, kFileExtension, false);
}

}  // namespace

// Must count just what writeEntry() writes, or that would run past the buffer. A 10-character URL
// alone needs 112 + 12 = 124 bytes.
DWORD StandinUrlCache::entrySize(const Entry& entry) {
  DWORD size = kCacheEntryInfoSize + alignedLength(entry.url);
  for (const std::string* text : {&entry.localFile, &entry.headers, &entry.extension})
    if (!text->empty()) size += alignedLength(*text);
  return size;
}

UrlCacheFind StandinUrlCache::FindFirstUrlCacheEntryA(const char* /*searchPattern: every entry*/, void* entryInfo,
                                                      DWORD* cbEntryInfo) {
  // The size is noted now because answer() overwrites *cbEntryInfo.
  Call call{Op::FindFirst, {}, {}, entryInfo != nullptr, cbEntryInfo ? *cbEntryInfo : 0};
  if (injectedFault(call)) return {};
  if (cbEntryInfo == nullptr) {
    fail(call, ERROR_INVALID_PARAMETER_);
    return {};
  }
  std::uint64_t position = 0;
  if (!next(&position, entryInfo, cbEntryInfo, call)) return {};
  // The handle is made only once an entry has been written, so a failed first call leaves no
  // enumeration open. The first one is 0x4004.
  const UrlCacheFind find{nextFind_ += 4};
  finds_[find.bits()] = position;
  call.find = find;
  calls_.push_back(call);
  return find;
}

BOOL StandinUrlCache::FindNextUrlCacheEntryA(UrlCacheFind find, void* entryInfo, DWORD* cbEntryInfo) {
  Call call{Op::FindNext, find, {}, entryInfo != nullptr, cbEntryInfo ? *cbEntryInfo : 0};
  if (injectedFault(call)) return FALSE_;
  auto open = finds_.find(find.bits());
  if (open == finds_.end()) return fail(call, ERROR_INVALID_HANDLE_);
  if (cbEntryInfo == nullptr) return fail(call, ERROR_INVALID_PARAMETER_);
  // next() moves the position inside finds_ itself; on failure it stays, so the caller can retry
  // the same entry with a larger buffer.
  if (!next(&open->second, entryInfo, cbEntryInfo, call)) return FALSE_;
  calls_.push_back(call);
  return TRUE_;
}

BOOL StandinUrlCache::next(std::uint64_t* position, void* entryInfo, DWORD* cbEntryInfo, Call& call) {
  // Takes the first key not below the position, so deleted entries are stepped over: with keys 1
  // and 3 left and position 2, the answer is entry 3.
  auto entry = entries_.lower_bound(*position);
  if (entry == entries_.end()) return fail(call, ERROR_NO_MORE_ITEMS_);
  call.url = entry->second.url;
  if (!answer(entry->second, entryInfo, cbEntryInfo, call)) return FALSE_;
  *position = entry->first + 1;
  return TRUE_;
}

BOOL StandinUrlCache::answer(const Entry& entry, void* entryInfo, DWORD* cbEntryInfo, Call& call) {
  const DWORD needed = entrySize(entry);
  // The callers have already ruled out a null cbEntryInfo, which is read here unchecked.
  if (entryInfo == nullptr || *cbEntryInfo < needed) {
    if (entryInfo != nullptr && *cbEntryInfo >= kCacheEntryInfoSize)
      writeStructure(entry, static_cast<std::uint8_t*>(entryInfo));
    *cbEntryInfo = needed;
    fail(call, ERROR_INSUFFICIENT_BUFFER_);
    // Gets the URL copied into the call, since the callback may remove the entry. `entry` must not
    // be used after this point.
    if (afterSizeReported && call.op != Op::GetInfo) afterSizeReported(call.url);
    return FALSE_;
  }
  writeEntry(entry, static_cast<std::uint8_t*>(entryInfo));
  *cbEntryInfo = needed;
  call.succeeded = true;
  return TRUE_;
}

BOOL StandinUrlCache::GetUrlCacheEntryInfoA(const std::string& url, void* entryInfo, DWORD* cbEntryInfo) {
  Call call{Op::GetInfo, {}, url, entryInfo != nullptr, cbEntryInfo ? *cbEntryInfo : 0};
  if (injectedFault(call)) return FALSE_;
  if (cbEntryInfo == nullptr) return fail(call, ERROR_INVALID_PARAMETER_);
  const auto found = keys_.find(url);
  if (found == keys_.end()) return fail(call, ERROR_FILE_NOT_FOUND_);
  if (!answer(entries_.at(found->second), entryInfo, cbEntryInfo, call)) return FALSE_;
  calls_.push_back(call);
  return TRUE_;
}

BOOL StandinUrlCache::FindCloseUrlCache(UrlCacheFind find) {
  Call call{Op::FindClose, find, {}, false, 0};
  if (injectedFault(call)) return FALSE_;
  if (finds_.erase(find.bits()) == 0) return fail(call, ERROR_INVALID_HANDLE_);
  call.succeeded = true;
  calls_.push_back(call);
  return TRUE_;
}

BOOL StandinUrlCache::DeleteUrlCacheEntryA(const std::string& url) {
  Call call{Op::Delete, {}, url, false, 0};
  if (injectedFault(call)) return FALSE_;
  auto found = keys_.find(url);
  if (found == keys_.end()) return fail(call, ERROR_FILE_NOT_FOUND_);
  if (held_.count(url) != 0) return fail(call, ERROR_SHARING_VIOLATION_);
  // Copied before the entry that holds it is erased.
  const std::string localFile = entries_[found->second].localFile;
  entries_.erase(found->second);
  keys_.erase(found);
  // The result is ignored: the entry is gone already and the call succeeds either way.
  if (files_ != nullptr && !localFile.empty()) files_->DeleteFileA(localFile);
  call.succeeded = true;
  calls_.push_back(call);
  return TRUE_;
}

void StandinUrlCache::add(Entry entry) {
  // A known URL keeps its key, and with it its place in the enumeration; only a new one uses up
  // nextKey_. The URL is read here before the entry is moved from below.
  auto [found, added] = keys_.try_emplace(entry.url, nextKey_);
  if (added) ++nextKey_;
  entries_[found->second] = std::move(entry);
}

// Unlike DeleteUrlCacheEntryA, this ignores held_, leaves the local file alone and logs no call.
void StandinUrlCache::remove(const std::string& url) {
  auto found = keys_.find(url);
  if (found == keys_.end()) return;
  entries_.erase(found->second);
  keys_.erase(found);
}

std::vector<std::string> StandinUrlCache::urls() const {
  std::vector<std::string> urls;
  for (const auto& [key, entry] : entries_) urls.push_back(entry.url);
  return urls;
}

bool StandinUrlCache::contains(const std::string& url) const { return keys_.count(url) != 0; }

void StandinUrlCache::failNext(Op op, DWORD error, int count) { faults_[op] = {error, count}; }

int StandinUrlCache::callCount(Op op) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [op](const Call& c) { return c.op == op; }));
}

// Uses up one planned failure: a count of 2 drops to 1 and stays, then to 0 and is erased. The
// error is copied out before that erase.
bool StandinUrlCache::injectedFault(Call& call) {
  auto found = faults_.find(call.op);
  if (found == faults_.end()) return false;
  const DWORD error = found->second.first;
  if (--found->second.second <= 0) faults_.erase(found);
  fail(call, error);
  return true;
}

// Logs its own copy of the call and returns FALSE_, so a caller can return the result directly.
// The caller must not log the call again.
BOOL StandinUrlCache::fail(Call call, DWORD error) {
  lastError_ = error;
  call.succeeded = false;
  call.error = error;
  calls_.push_back(call);
  return FALSE_;
}

}  // namespace tv

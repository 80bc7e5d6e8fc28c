// The Internet cache of the stand-in platform: entries in enumeration order,
// written into the caller's buffer as Windows writes them.
//
// - An entry is the 64-bit INTERNET_CACHE_ENTRY_INFOA (112 bytes, the URL
//   pointer at offset 8) followed, inside the same buffer, by its URL, local
//   file name, headers and extension, each zero-terminated and starting on a
//   four-byte boundary; the pointers point at them (null for an absent text).
// - A find call with no buffer, or one too small, fails with
//   ERROR_INSUFFICIENT_BUFFER and sets the size to the entry's; FindFirst then
//   returns no handle, FindNext stays at that entry. A buffer that holds the
//   structure but not the texts gets the structure with null text pointers
//   (as Wine writes it), nothing more. Past the last entry:
//   ERROR_NO_MORE_ITEMS, the size untouched.
// - GetUrlCacheEntryInfoA answers for one URL as a find does for its entry;
//   ERROR_FILE_NOT_FOUND for a URL the cache lacks.
// - An enumeration sees the entries as they stand when it reaches them: one
//   deleted or added meanwhile is missed or met as it would be in Windows.
// - DeleteUrlCacheEntryA: ERROR_FILE_NOT_FOUND for a URL the cache lacks,
//   ERROR_SHARING_VIOLATION for an entry held in use. An entry deleted takes
//   its local file with it, deleted through the files given to
//   deleteFilesThrough() as Windows and Wine delete it (DeleteFileW); the
//   entry goes even when the file cannot.
// Each failure sets GetLastError; success leaves it alone.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "platform/url_cache.h"

namespace tv {

class StandinUrlCache : public UrlCache {
 public:
  enum class Op { FindFirst, FindNext, FindClose, GetInfo, Delete };

  struct Entry {
    std::string url;
    DWORD type = NORMAL_CACHE_ENTRY_;
    std::string localFile, headers, extension;  // empty: absent
  };

  // One call as it arrived and how it ended.
  struct Call {
    Op op;
    UrlCacheFind find;  // given, or returned by FindFirst
    std::string url;    // asked about, deleted, or the entry the find answered about
    bool withBuffer = false;
    DWORD sizeIn = 0;  // *cbEntryInfo on entry
    bool succeeded = false;
    DWORD error = 0;
  };

  UrlCacheFind FindFirstUrlCacheEntryA(const char* searchPattern, void* entryInfo, DWORD* cbEntryInfo) override;
  BOOL FindNextUrlCacheEntryA(UrlCacheFind find, void* entryInfo, DWORD* cbEntryInfo) override;
  BOOL FindCloseUrlCache(UrlCacheFind find) override;
  BOOL GetUrlCacheEntryInfoA(const std::string& url, void* entryInfo, DWORD* cbEntryInfo) override;
  BOOL DeleteUrlCacheEntryA(const std::string& url) override;
  DWORD GetLastError() override { return lastError_; }

  // Adds an entry after every other (or replaces the one with its URL, in place).
  void add(Entry entry);
  void add(const std::string& url, DWORD type = NORMAL_CACHE_ENTRY_) { add(Entry{url, type, {}, {}, {}}); }
  // The files an entry's local file is deleted through, with the entry.
  void deleteFilesThrough(Files& files) { files_ = &files; }
  // Takes an entry out, as another program would.
  void remove(const std::string& url);
  std::vector<std::string> urls() const;
  bool contains(const std::string& url) const;
  // The byte size the find calls report for an entry.
  static DWORD entrySize(const Entry& entry);

  // Another program uses the entry: deleting it fails until it is released.
  void holdInUse(const std::string& url) { held_.insert(url); }
  // The next `count` calls of `op` fail with `error`, move nothing and change nothing.
  void failNext(Op op, DWORD error, int count = 1);
  // Runs whenever a find call has reported an entry's size without writing it:
  // the moment a browser may change the cache before the fetch.
  std::function<void(const std::string& url)> afterSizeReported;

  int openFindCount() const { return static_cast<int>(finds_.size()); }
  const std::vector<Call>& calls() const { return calls_; }
  int callCount(Op op) const;
  void clearCalls() { calls_.clear(); }

 private:
  // Answers for the entry at or after `position`; moves it past the entry on success.
  BOOL next(std::uint64_t* position, void* entryInfo, DWORD* cbEntryInfo, Call& call);
  // Writes `entry` when the buffer holds it, else reports its size.
  BOOL answer(const Entry& entry, void* entryInfo, DWORD* cbEntryInfo, Call& call);
  bool injectedFault(Call& call);
  BOOL fail(Call call, DWORD error);

  std::map<std::uint64_t, Entry> entries_;               // by order of arrival
  std::unordered_map<std::string, std::uint64_t> keys_;  // each entry's key, by URL
  std::uint64_t nextKey_ = 1;
  std::map<std::uintptr_t, std::uint64_t> finds_;  // open enumerations: handle -> next position
  std::uintptr_t nextFind_ = 0x4000;
  Files* files_ = nullptr;
  std::set<std::string> held_;
  std::map<Op, std::pair<DWORD, int>> faults_;
  std::vector<Call> calls_;
  DWORD lastError_ = 0;
};

}  // namespace tv

// The Internet cache as a clean would leave it, without changing it: an entry
// deleted is only recorded, and the enumerations leave it out afterwards.
//
// - An enumeration takes the real cache's entries when it starts (the real
//   enumeration runs to its end at FindFirstUrlCacheEntryA, each entry copied
//   whole) and hands them out in the same order, in the same layout, with the
//   same answers to a missing or small buffer (ERROR_INSUFFICIENT_BUFFER and
//   the size needed) and ERROR_NO_MORE_ITEMS past the last; an entry deleted
//   meanwhile is passed over.
// - DeleteUrlCacheEntryA succeeds for a URL the real cache holds and fails
//   with ERROR_FILE_NOT_FOUND for one it lacks or that is already deleted.
//   Whether the cache would refuse the deletion (an entry in use) cannot be
//   asked without deleting: the preview takes it as done.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/url_cache.h"

namespace tv {

class PreviewUrlCache : public UrlCache {
 public:
  explicit PreviewUrlCache(UrlCache& real) : real_(real) {}

  UrlCacheFind FindFirstUrlCacheEntryA(const char* searchPattern, void* entryInfo, DWORD* cbEntryInfo) override;
  BOOL FindNextUrlCacheEntryA(UrlCacheFind find, void* entryInfo, DWORD* cbEntryInfo) override;
  BOOL FindCloseUrlCache(UrlCacheFind find) override;
  BOOL DeleteUrlCacheEntryA(const std::string& url) override;
  DWORD GetLastError() override { return lastError_; }

  // The URLs a clean would have deleted, in order.
  const std::vector<std::string>& deleted() const { return deleted_; }

 private:
  // One entry as the real cache wrote it, its text pointers kept as offsets
  // into its own bytes.
  struct Entry {
    std::vector<std::uint8_t> bytes;
    std::string url;
    std::vector<std::pair<std::size_t, std::uint64_t>> pointers;  // field offset, offset of what it points to
  };
  struct Enumeration {
    std::vector<Entry> entries;
    std::size_t next = 0;
  };
  std::vector<Entry> realEntries(const char* searchPattern);
  // Writes the enumeration's next entry that is not deleted; false (and the
  // last error) when there is none or the buffer is too small.
  bool serve(Enumeration& enumeration, void* entryInfo, DWORD* cbEntryInfo);
  bool holds(const std::string& url);
  BOOL fail(DWORD error);

  UrlCache& real_;
  std::set<std::string> deletedUrls_;
  std::vector<std::string> deleted_;
  std::optional<std::set<std::string>> realUrls_;  // taken at the first deletion
  std::map<UrlCacheFind, Enumeration> finds_;
  std::uintptr_t nextFind_ = 0x7e000;
  DWORD lastError_ = 0;
};

}  // namespace tv

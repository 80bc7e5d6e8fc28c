// The Internet cache as a clean would leave it, without changing it: an entry
// deleted is only recorded, and the enumerations leave it out afterwards.
//
// - An enumeration takes the real cache's entries when it starts (the real
//   enumeration runs to its end at FindFirstUrlCacheEntryA, each entry copied
//   whole) and hands them out in the same order, in the same layout, with the
//   same answers to a missing or small buffer (ERROR_INSUFFICIENT_BUFFER and
//   the size needed) and ERROR_NO_MORE_ITEMS past the last; an entry deleted
//   meanwhile is passed over.
// - GetUrlCacheEntryInfoA asks the real cache (a question that changes
//   nothing) about an entry not deleted; one deleted is not found.
// - DeleteUrlCacheEntryA succeeds for a URL the real cache holds and fails
//   with ERROR_FILE_NOT_FOUND for one it lacks or that is already deleted.
//   Whether the cache would refuse the deletion (an entry in use) cannot be
//   asked without deleting: the preview takes it as done.
// - An entry deleted takes its local file with it, as the system deletes it
//   (DeleteFileW, the entry going all the same when that fails): the
//   preview's files are told, and leave the file out afterwards. The file is
//   the entry's lpszLocalFileName as the real cache gave it in any
//   enumeration so far; the program's cache listing at start-up, and the
//   preview itself at the first deletion, enumerate every entry. (Wine keeps
//   a file written to since the entry was committed; the preview cannot see
//   that, and takes it as deleted.)
// - The history cleared (historyCleared()) takes the history's entries out
//   of the cache: the visited links ("Visited:") and the dated entries
//   (":YYYYMMDDYYYYMMDD: ..."). They are passed over afterwards and their
//   deletion fails with ERROR_FILE_NOT_FOUND, as an entry already gone.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/preview/preview_files.h"
#include "platform/url_cache.h"

namespace tv {

class PreviewUrlCache : public UrlCache {
 public:
  // `files` is the preview's files, told of each local file that goes.
  PreviewUrlCache(UrlCache& real, PreviewFiles& files) : real_(real), files_(files) {}

  UrlCacheFind FindFirstUrlCacheEntryA(const char* searchPattern, void* entryInfo, DWORD* cbEntryInfo) override;
  BOOL FindNextUrlCacheEntryA(UrlCacheFind find, void* entryInfo, DWORD* cbEntryInfo) override;
  BOOL FindCloseUrlCache(UrlCacheFind find) override;
  BOOL GetUrlCacheEntryInfoA(const std::string& url, void* entryInfo, DWORD* cbEntryInfo) override;
  BOOL DeleteUrlCacheEntryA(const std::string& url) override;
  DWORD GetLastError() override { return lastError_; }

  // The URL history was cleared: its entries are gone from the cache.
  void historyCleared();

 private:
  // One entry as the real cache wrote it, its text pointers kept as offsets
  // into its own bytes.
  struct Entry {
    std::vector<std::uint8_t> bytes;
    std::string url, localFile;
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
  // Every URL of the real cache, enumerated once at the first need.
  const std::set<std::string>& realUrls();
  bool holds(const std::string& url);
  // The entry is gone, and its local file with it.
  void recordGone(const std::string& url);
  BOOL fail(DWORD error);

  UrlCache& real_;
  PreviewFiles& files_;
  std::map<std::string, std::string> localFiles_;  // URL -> local file, from every enumeration
  std::set<std::string> deletedUrls_;
  std::optional<std::set<std::string>> realUrls_;  // taken at the first deletion
  std::map<UrlCacheFind, Enumeration> finds_;
  std::uintptr_t nextFind_ = 0x7e000;
  DWORD lastError_ = 0;
};

}  // namespace tv

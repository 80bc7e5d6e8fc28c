// What a cache entry's deletion takes with it. WinINet deletes an entry's
// local file along with the entry (DeleteFileW on the path the entry holds),
// wherever that path leads: a stored name such as
// "..\..\..\Documents\thesis.docx", or a link put in place of the file or of
// a folder on its way, would cost the user a file outside the cache. So an
// entry is asked for again just before its deletion, and its local file,
// opened as itself, must be no link, have no other names, and lie by the path
// the system gives for it inside the final path of its container's folder:
// the shell's Cookies folder for "Cookie:" entries, its History folder for the
// history's ("Visited:" and the dated ":..." ones), its Internet cache folder
// for the rest (WinINet keeps its containers there, Content.IE5 or IE below
// the cache folder, the Cookies folder itself); a container folder the folder
// cleaner would not empty (rule 1's protected folders) vouches for nothing.
// An entry without a local file, or whose file is not there, takes nothing
// with it.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "cleaners/folder_safety.h"
#include "platform/platform.h"

namespace tv {

// What the cache holds for a URL, asked just before its deletion.
struct AskedEntry {
  bool held = false;      // false: not there (error ERROR_FILE_NOT_FOUND), or it could not be read
  DWORD error = 0;        // why it is not held
  std::string localFile;  // full path; empty for an entry without a local file
};

// GetUrlCacheEntryInfoA: a size query, then the entry fetched into a buffer of
// that size, tried again as a listing tries an entry that changes meanwhile.
AskedEntry askCacheEntry(UrlCache& cache, const std::string& url);

// The checks of one pass over a cleaner's entries; each container is looked
// up once.
class CacheLocalFiles {
 public:
  explicit CacheLocalFiles(Platform& platform) : platform_(platform), files_(platform.files), text_(platform.text) {}

  // Whether deleting the entry for `url` may take `localFile` (its full path;
  // empty for none) with it.
  bool mayGoWith(const std::string& url, const std::string& localFile);

 private:
  // The container folder's final path; nothing when it cannot be named or is protected.
  const std::optional<std::wstring>& container(KnownFolder folder);

  Platform& platform_;
  Files& files_;
  Text& text_;
  std::map<KnownFolder, std::optional<std::wstring>> containers_;
  std::map<KnownFolder, std::wstring> named_;  // each container as the shell names it, read as the system reads it
};

}  // namespace tv

#include "cleaners/cache_local_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tv {
namespace {

// A text the entry points at, when it lies whole inside the entry.
std::optional<std::string> textInEntry(const std::vector<std::uint8_t>& entry, DWORD offset) {
  std::uintptr_t pointer = 0;
  std::memcpy(&pointer, entry.data() + offset, sizeof pointer);
  if (pointer == 0) return std::string();
  const auto start = reinterpret_cast<std::uintptr_t>(entry.data()), end = start + entry.size();
  if (pointer < start || pointer >= end) return std::nullopt;
  const auto* text = entry.data() + (pointer - start);
  const auto* stop = std::find(text, entry.data() + entry.size(), std::uint8_t{0});
  if (stop == entry.data() + entry.size()) return std::nullopt;  // not ended inside the entry
  return std::string(text, stop);
}

// WinINet's containers by the prefixes of their URLs.
KnownFolder containerFolderOf(const std::string& url) {
  if (url.starts_with("Cookie:")) return KnownFolder::Cookies;
  if (url.starts_with("Visited:") || url.starts_with(":")) return KnownFolder::History;
  return KnownFolder::InternetCache;
}

}  // namespace

AskedEntry askCacheEntry(UrlCache& cache, const std::string& url) {
  for (UrlCacheFetchTries tries; tries.left(); tries.record(false)) {
    DWORD size = 0;
    cache.GetUrlCacheEntryInfoA(url, nullptr, &size);  // no buffer: it cannot succeed
    DWORD error = cache.GetLastError();
    if (error != static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER_)) return {false, error, {}};
    if (size < kCacheEntryInfoSize) return {false, error, {}};
    std::vector<std::uint8_t> entry(size, 0);
    DWORD fetched = size;
    if (cache.GetUrlCacheEntryInfoA(url, entry.data(), &fetched)) {
      const std::optional<std::string> localFile = textInEntry(entry, kCacheEntryLocalFileOffset);
      if (!localFile) return {false, static_cast<DWORD>(ERROR_INVALID_PARAMETER_), {}};  // an entry it cannot read
      return {true, 0, *localFile};
    }
    error = cache.GetLastError();
    if (error != static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER_)) return {false, error, {}};
  }
  return {false, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER_), {}};
}

const std::optional<std::wstring>& CacheLocalFiles::container(KnownFolder folder) {
  const auto known = containers_.find(folder);
  if (known != containers_.end()) return known->second;
  std::optional<std::wstring>& final = containers_[folder];
  std::wstring named;
  if (files_.SHGetKnownFolderPath(folder, &named) != 0 || named.empty()) return final;
  const std::string ansi = text_.ToAnsi(named);
  if (text_.FromAnsi(ansi) != named) return final;  // a look-alike would name another folder
  // Where WinINet really keeps it, through whatever the name leads to.
  ScopedFileHandle handle(
      files_, files_.CreateFileA(ansi, FILE_READ_ATTRIBUTES_, kShareReadWriteDelete, FILE_FLAG_BACKUP_SEMANTICS_));
  if (!handle) return final;
  std::optional<std::wstring> path = finalPathOf(files_, handle.get());
  if (!path) return final;
  if (const std::optional<FolderSpelling> spelled = spellingOf(named)) named_[folder] = spelled->path();
  // Checked as the folder cleaner checks the folder when it empties it.
  const TraceFolder trace = folder == KnownFolder::Cookies   ? TraceFolder::Cookies
                            : folder == KnownFolder::History ? TraceFolder::History
                                                             : TraceFolder::InternetCache;
  if (!isProtectedFolder(*path, protectedFolders(platform_, trace))) final = std::move(path);
  return final;
}

bool CacheLocalFiles::mayGoWith(const std::string& url, const std::string& localFile) {
  if (localFile.empty()) return true;
  ScopedFileHandle file(files_,
                        files_.CreateFileA(localFile, FILE_READ_ATTRIBUTES_, kShareReadWriteDelete, kOpenEntryItself));
  if (!file) {
    // No file there: the deletion takes nothing with it, so long as the name
    // WinINet deletes by is the one just tried. Its own is wide, and the one
    // listed a conversion of it: only a name that lies, as written ("..."
    // read), inside the container's folder, which the code page spells
    // exactly, is the same name.
    const DWORD error = files_.GetLastError();
    if (error != ERROR_FILE_NOT_FOUND_ && error != ERROR_PATH_NOT_FOUND_) return false;
    const KnownFolder folder = containerFolderOf(url);
    const std::optional<std::wstring>& final = container(folder);
    const std::optional<FolderSpelling> spelled = spellingOf(text_.FromAnsi(localFile));
    const auto named = named_.find(folder);
    return final && spelled && named != named_.end() &&
           (isInside(spelled->path(), named->second) || isInside(spelled->path(), *final));
  }
  FileInformation information;
  if (!files_.GetFileInformationByHandle(file.get(), &information)) return false;
  if (information.attributes & (FILE_ATTRIBUTE_REPARSE_POINT_ | FILE_ATTRIBUTE_DIRECTORY_)) return false;
  if (information.numberOfLinks != 1) return false;  // its other names may lie anywhere
  const std::optional<std::wstring> final = finalPathOf(files_, file.get());
  const std::optional<std::wstring>& folder = container(containerFolderOf(url));
  return final && folder && isInside(*final, *folder);
}

}  // namespace tv

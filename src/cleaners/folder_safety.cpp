#include "cleaners/folder_safety.h"

#include <algorithm>
#include <string_view>

#include "platform/ascii_case.h"

namespace tv {
namespace {

constexpr std::wstring_view kVerbatim = L"\\\\?\\";

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "\\?\C:\x\" -> "C:\x", "\\?\UNC\server\share" -> "\\server\share".
std::wstring plainPath(std::wstring path) {
  if (path.starts_with(kVerbatim)) {
    path.erase(0, kVerbatim.size());
    if (path.starts_with(L"UNC\\")) path.replace(0, 3, L"\\");
  }
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

// "C:" or "\\server\share": a volume with nothing below it.
bool isVolumeRoot(const std::wstring& path) {
  if (path.size() == 2 && path[1] == L':') return true;
  if (path.starts_with(L"\\\\")) return std::count(path.begin() + 2, path.end(), L'\\') <= 1;
  return path.empty();
}

std::vector<std::wstring> split(std::wstring_view text, bool verbatim) {
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !(verbatim ? text[end] == L'\\' : isSeparator(text[end]))) ++end;
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool holdsInvalidCharacter(const std::wstring& name) {
  return std::any_of(name.begin(), name.end(), [](wchar_t c) {
    return c < 0x20 || std::wstring_view(L"<>:\"|?*/\\").find(c) != std::wstring_view::npos;
  });
}

// The names below the root as the system reads them; nothing when one cannot be.
std::optional<std::vector<std::wstring>> namesBelowRoot(std::wstring_view rest, bool verbatim) {
  std::vector<std::wstring> names;
  for (std::wstring name : split(rest, verbatim)) {
    if (name.empty()) continue;  // doubled or trailing separators
    if (verbatim) {
      // Read literally: a "." or ".." would be a name the system cannot hold.
      if (name == L"." || name == L"..") return std::nullopt;
    } else {
      if (name == L".") continue;
      if (name == L"..") {
        if (!names.empty()) names.pop_back();
        continue;
      }
      // The system drops a name's trailing dots and spaces.
      while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
      if (name.empty()) return std::nullopt;
    }
    if (holdsInvalidCharacter(name)) return std::nullopt;
    names.push_back(std::move(name));
  }
  return names;
}

// A folder as it is named and, where that differs (a link; under Wine some
// of the shell's folders lead to the host's home folder), as what it really is.
std::vector<std::wstring> spellingsOf(Files& files, Text& text, const std::wstring& named) {
  std::vector<std::wstring> paths;
  const auto spelling = spellingOf(named);
  if (!spelling) {
    // A drive's root ("D:\" for Downloads): all of the drive is kept then.
    if (named.size() >= 2 && isAsciiLetter(named[0]) && named[1] == L':' &&
        std::all_of(named.begin() + 2, named.end(), isSeparator))
      paths.push_back(named.substr(0, 2));
    return paths;
  }
  paths.push_back(spelling->path());
  const std::string ansi = text.ToAnsi(spelling->path());
  if (text.FromAnsi(ansi) != spelling->path()) return paths;  // no folder the cleaner could reach either
  ScopedFileHandle folder(
      files, files.CreateFileA(ansi, FILE_READ_ATTRIBUTES_, kShareReadWriteDelete, FILE_FLAG_BACKUP_SEMANTICS_));
  if (!folder) return paths;
  if (auto final = finalPathOf(files, folder.get()); final && *final != paths.front()) paths.push_back(*final);
  return paths;
}

// A folder where the system names it (`named`, empty for nowhere) and where
// it lies by default; looked at once where the two are the same.
std::vector<std::wstring> namedAndDefault(Files& files, Text& text, const std::wstring& named,
                                          const std::wstring& byDefault) {
  std::vector<std::wstring> paths = named.empty() ? std::vector<std::wstring>{} : spellingsOf(files, text, named);
  if (named != byDefault) {
    const std::vector<std::wstring> atDefault = spellingsOf(files, text, byDefault);
    paths.insert(paths.end(), atDefault.begin(), atDefault.end());
  }
  return paths;
}

// The user's temporary folder as the system names it, without its trailing backslash.
std::wstring temporaryFolder(Kernel& kernel) {
  std::wstring named(260, L'\0');
  const DWORD count = kernel.GetTempPathW(static_cast<DWORD>(named.size()), named.data());
  named.resize(count < named.size() ? count : 0);
  while (named.size() > 3 && named.back() == L'\\') named.pop_back();
  return named;
}

// Names a plain path would read as something else: a device ("con", "aux.txt",
// "com1"), or without its trailing dots and spaces ("x.", "y ").
bool isReinterpreted(const std::wstring& name) {
  if (name.back() == L'.' || name.back() == L' ') return true;
  std::wstring base = name.substr(0, name.find(L'.'));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  base = upperAscii(base);
  if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return true;
  return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) && base[3] >= L'1' &&
         base[3] <= L'9';
}

}  // namespace

std::string openingPath(const std::string& path, const std::wstring& name) {
  if (!isReinterpreted(name)) return path;
  return path.starts_with("\\\\") ? "\\\\?\\UNC\\" + path.substr(2) : "\\\\?\\" + path;
}

std::optional<std::wstring> finalPathOf(Files& files, FileHandle entry) {
  std::wstring path;
  if (!files.GetFinalPathNameByHandleW(entry, &path)) return std::nullopt;
  return plainPath(std::move(path));
}

std::optional<FolderSpelling> spellingOf(const std::wstring& given) {
  std::wstring_view path = given;
  const bool verbatim = path.starts_with(kVerbatim);
  std::wstring root;
  if (verbatim) {
    path.remove_prefix(kVerbatim.size());
    if (path.starts_with(L"UNC\\")) {
      path.remove_prefix(4);
      root = L"\\\\";
    }
  } else if (path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && path[2] == L'.') {
    return std::nullopt;  // "\\.\": a device, not a folder
  } else if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    path.remove_prefix(2);
    root = L"\\\\";
  }
  if (root.empty()) {
    // "X:\" and then the names; "X:" alone or "X:name" is relative to the drive's current folder.
    if (path.size() < 3 || !isAsciiLetter(path[0]) || path[1] != L':' || !isSeparator(path[2])) return std::nullopt;
    root = std::wstring(path.substr(0, 2));
    path.remove_prefix(3);
  }
  auto names = namesBelowRoot(path, verbatim);
  if (!names) return std::nullopt;
  if (root == L"\\\\") {
    // A share's server and name belong to its root.
    if (names->size() < 2) return std::nullopt;
    root += (*names)[0] + L"\\" + (*names)[1];
    names->erase(names->begin(), names->begin() + 2);
  }
  if (names->empty()) return std::nullopt;
  FolderSpelling spelling{root + L"\\", names->back()};
  for (std::size_t i = 0; i + 1 < names->size(); ++i) spelling.parent += (i ? L"\\" : L"") + (*names)[i];
  return spelling;
}

bool isFullPath(std::wstring_view path) {
  if (path.size() > 3 && isAsciiLetter(path[0]) && path[1] == L':' && isSeparator(path[2])) return true;
  if (path.size() < 2 || !isSeparator(path[0]) || !isSeparator(path[1])) return false;
  // A server name, one separator, and a share name.
  const std::wstring_view rest = path.substr(2);
  const auto serverEnd = static_cast<std::size_t>(std::find_if(rest.begin(), rest.end(), isSeparator) - rest.begin());
  return serverEnd > 0 && serverEnd + 1 < rest.size() && !isSeparator(rest[serverEnd + 1]);
}

bool isInside(const std::wstring& inner, const std::wstring& outer) {
  return inner.size() > outer.size() && inner.starts_with(outer) && inner[outer.size()] == L'\\';
}

ProtectedFolders protectedFolders(Platform& platform, TraceFolder cleaning) {
  Files& files = platform.files;
  Text& text = platform.text;
  ProtectedFolders folders;
  std::wstring profile, windows;
  if (files.SHGetKnownFolderPath(KnownFolder::Profile, &profile) != 0 ||
      files.SHGetKnownFolderPath(KnownFolder::Windows, &windows) != 0 || !spellingOf(profile) || !spellingOf(windows))
    return folders;  // not named: every folder is protected
  const std::wstring drive = windows.substr(0, 2);
  const auto below = [&](Below base, const wchar_t* path) {
    const std::wstring& root = base == Below::Profile ? profile : base == Below::Windows ? windows : drive;
    return *path ? root + L"\\" + path : root;
  };
  // Where the shell names it and where it lies by default.
  const auto spellings = [&](KnownFolder which, const std::wstring& byDefault) {
    std::wstring named;
    if (files.SHGetKnownFolderPath(which, &named) != 0) named.clear();
    return namedAndDefault(files, text, named, byDefault);
  };
  const auto append = [](std::vector<std::wstring>& to, const std::vector<std::wstring>& paths) {
    to.insert(to.end(), paths.begin(), paths.end());
  };
  for (const ProtectedPlace& place : protectedPlaces()) {
    const std::vector<std::wstring> paths = spellings(place.folder, below(place.below, place.path));
    append(folders.shell, paths);
    if (place.contentsKept) append(folders.contents, paths);
    if (place.folder == KnownFolder::Windows) append(folders.windows, paths);
    if (place.folder == KnownFolder::UserProfiles) append(folders.userProfiles, paths);
    if (place.folder == KnownFolder::Profile) append(folders.ownProfile, paths);
  }
  // The Windows folder's own Temp is a temporary folder like the user's.
  for (const std::wstring& folder : folders.windows) {
    const std::vector<std::wstring> temp = spellingsOf(files, text, folder + L"\\Temp");
    if (!temp.empty()) folders.windowsTemp.push_back(temp.back());  // as it really is, when it opens
  }
  for (const TracePlace& place : tracePlaces()) {
    std::vector<std::wstring> paths;
    if (place.trace == TraceFolder::Temp)
      paths = namedAndDefault(files, text, temporaryFolder(platform.kernel), below(Below::Profile, place.path));
    else
      paths = spellings(place.folder, below(Below::Profile, place.path));
    if (place.trace != cleaning) append(folders.otherTraces, paths);
    if (place.trace == TraceFolder::History || place.trace == TraceFolder::InternetCache ||
        place.trace == TraceFolder::Cookies)
      append(folders.caches, paths);
  }
  folders.named = true;
  return folders;
}

bool isProtectedFolder(const std::wstring& folder, const ProtectedFolders& folders) {
  const std::wstring path = plainPath(folder);
  if (!folders.named || isVolumeRoot(path)) return true;
  const auto holds = [&path](const std::wstring& kept) { return kept == path || isInside(kept, path); };
  const auto above = [&path](const std::wstring& kept) { return isInside(kept, path); };
  const auto within = [&path](const std::wstring& kept) { return isInside(path, kept); };
  const auto inOrIs = [&path](const std::wstring& each) { return each == path || isInside(path, each); };
  const auto any = [](const std::vector<std::wstring>& list, const auto& test) {
    return std::any_of(list.begin(), list.end(), test);
  };
  if (any(folders.shell, holds) || any(folders.contents, within) || any(folders.otherTraces, above)) return true;
  // Another user's profile (or the default one new users copy) is theirs.
  if (any(folders.userProfiles, within) && !any(folders.ownProfile, inOrIs)) return true;
  return any(folders.windows, within) && !any(folders.windowsTemp, inOrIs);
}

bool isInCacheFolder(const std::wstring& folder, const ProtectedFolders& folders) {
  const std::wstring path = plainPath(folder);
  return std::any_of(folders.caches.begin(), folders.caches.end(),
                     [&path](const std::wstring& cache) { return cache == path || isInside(path, cache); });
}

}  // namespace tv

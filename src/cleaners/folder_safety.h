// What keeps the folder cleaner inside the folder it was given: how a given
// path is read, the folders it never empties, and final paths compared as the
// system stores them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cleaners/protected_places.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace tv {

// The path an open entry really has, in its wide form, without the "\\?\"
// the system puts before it and without a trailing backslash.
std::optional<std::wstring> finalPathOf(Files& files, FileHandle entry);

// A folder path as the system reads it: the folder that holds it ("C:\" or
// "C:\a\b", spelled as given) and its own last name.
struct FolderSpelling {
  std::wstring parent;
  std::wstring name;
  std::wstring path() const { return parent.ends_with(L'\\') ? parent + name : parent + L"\\" + name; }
};

// Reads a full path ("X:\...", "\\server\share\...", "\\?\X:\...") the way
// the system does: either slash, any number of separators, "." and "..", and
// trailing dots and spaces of a name. Nothing for a relative path, a drive or
// share root, a device path or a name the system could not hold.
std::optional<FolderSpelling> spellingOf(const std::wstring& given);

// "X:\..." or "X:/..." with something after the separator, or
// "\\server\share..." with either slash ("\\?\..." and "\\.\..." included):
// a path the system reads without the current folder or drive.
bool isFullPath(std::wstring_view path);

// `inner` lies below `outer` (final paths, compared exactly).
bool isInside(const std::wstring& inner, const std::wstring& outer);

// The path to open an entry of a listed folder by: its "\\?\" form where the
// plain one would be read as something else (a device such as "con" or
// "aux.txt", a name without its trailing dots and spaces), so that such a
// name goes like any other. `name` is not empty.
std::string openingPath(const std::string& path, const std::wstring& name);

// The folders the cleaner never empties, as final paths.
struct ProtectedFolders {
  bool named = false;                      // false when the Windows or the profile folder has no name
  std::vector<std::wstring> shell;         // never emptied, nor any folder that holds one
  std::vector<std::wstring> contents;      // nothing inside them is emptied either
  std::vector<std::wstring> windows;       // nor inside the Windows folder,
  std::vector<std::wstring> windowsTemp;   // but its own Temp and what that holds
  std::vector<std::wstring> otherTraces;   // the trace folders not being emptied: nothing that holds one
  std::vector<std::wstring> userProfiles;  // the folder of every user's profile: nothing inside them is emptied,
  std::vector<std::wstring> ownProfile;    // but in this user's own
  std::vector<std::wstring> caches;        // the Internet cache's folders: their sub-folders stay
};

// Every folder the system names for the user and the machine but the trace
// folders, where the shell names it and at its default place; the Windows
// folder (its Temp allowed), Program Files, the common application data and
// the user's and the shared document folders with all they hold; the trace
// folders other than `cleaning`. Each folder as it is named and, where that
// is a link, as what it points to.
ProtectedFolders protectedFolders(Platform& platform, TraceFolder cleaning);

// A drive or share root, or a folder `folders` keeps. `folder` is a final path.
bool isProtectedFolder(const std::wstring& folder, const ProtectedFolders& folders);

// The folder lies in one of the Internet cache's folders, or is one: its
// sub-folders are the cache's containers.
bool isInCacheFolder(const std::wstring& folder, const ProtectedFolders& folders);

}  // namespace tv

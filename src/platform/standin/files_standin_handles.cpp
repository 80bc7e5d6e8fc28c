// The stand-in's handle-based file operations and the system's folders.
#include <system_error>

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/standin/files_standin.h"
#include "platform/standin/host_entry.h"
#include "platform/utf8_text.h"

namespace tv {
namespace fs = std::filesystem;

// Opens host entries as numbered handles and runs later calls on the place where each entry is by
// then. CreateFileA turns a path into an OpenEntry in handles_, and ReOpenFile adds a second one
// for the same entry. The calls by handle look the entry up and ask currentHost where it is now
// before they act. Deleting takes two steps: a disposition only sets a flag on the open entry, and
// CloseHandle then removes it from the host. The system's folders are apart from this, answered
// from a table of names.
std::map<KnownFolder, std::wstring> defaultKnownFolders() {
  using enum KnownFolder;
  const std::wstring me = L"C:\\users\\me", pub = L"C:\\users\\Public";
  const std::wstring roaming = me + L"\\AppData\\Roaming", local = me + L"\\AppData\\Local";
  const std::wstring menu = roaming + L"\\Microsoft\\Windows\\Start Menu";
  return {
      {Profile, me},
      {Desktop, me + L"\\Desktop"},
      {Documents, me + L"\\Documents"},
      {Pictures, me + L"\\Pictures"},
      {Music, me + L"\\Music"},
      {Videos, me + L"\\Videos"},
      {Downloads, me + L"\\Downloads"},
      {Favorites, me + L"\\Favorites"},
      {StartMenu, menu},
      {Programs, menu + L"\\Programs"},
      {Templates, roaming + L"\\Microsoft\\Windows\\Templates"},
      {SendTo, roaming + L"\\Microsoft\\Windows\\SendTo"},
      {RoamingAppData, roaming},
      {LocalAppData, local},
      {LocalAppDataLow, me + L"\\AppData\\LocalLow"},
      {Fonts, L"C:\\windows\\Fonts"},
      {Windows, L"C:\\windows"},
      {System, L"C:\\windows\\system32"},
      {ProgramFiles, L"C:\\Program Files"},
      {ProgramFilesX86, L"C:\\Program Files (x86)"},
      {ProgramFilesCommon, L"C:\\Program Files\\Common Files"},
      {ProgramData, L"C:\\ProgramData"},
      {Public, pub},
      {PublicDesktop, pub + L"\\Desktop"},
      {PublicDocuments, pub + L"\\Documents"},
      {PublicPictures, pub + L"\\Pictures"},
      {PublicMusic, pub + L"\\Music"},
      {PublicVideos, pub + L"\\Videos"},
      {PublicDownloads, pub + L"\\Downloads"},
      {Recent, roaming + L"\\Microsoft\\Windows\\Recent"},
      {History, local + L"\\Microsoft\\Windows\\History"},
      {InternetCache, local + L"\\Microsoft\\Windows\\INetCache"},
      {Cookies, local + L"\\Microsoft\\Windows\\INetCookies"},
  };
}

StandinFiles::StandinFiles(Text& text) : text_(text), folders_(defaultKnownFolders()) {}

// With a descriptor the answer follows renames: an entry opened as /d/a and since renamed to /d/b
// comes back as /d/b. Without one it rests on the path stored at opening, so a rename of the entry
// goes unnoticed.
fs::path StandinFiles::currentHost(const OpenEntry& open) const {
#ifdef __linux__
  // One question to the kernel, as GetFinalPathNameByHandle is one to Windows.
  if (open.descriptor >= 0) {
    char buffer[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(open.descriptor);
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
    // readlink writes no terminating zero, so the string is built from the length. A result that
    // fills all 4096 bytes may be cut short and is not used; 4095 is the longest accepted.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) return fs::path(std::string(buffer, length));
  }
#endif
  // The folders the way leads through are resolved; the entry itself is as opened.
  std::error_code error;
  const fs::path folder = fs::weakly_canonical(open.host.parent_path(), error);
  // A root such as "/" has no filename, and its parent is itself, so the folder alone is the
  // answer.
  return open.host.has_filename() ? folder / open.host.filename() : folder;
}

// The pointer leads into a map node: it stays valid while other handles come and go, until
// CloseHandle erases this one.
StandinFiles::OpenEntry* StandinFiles::openEntry(FileHandle file) {
  auto it = handles_.find(file.bits());
  return it == handles_.end() ? nullptr : &it->second;
}

// On nullptr the call is already recorded as failed and moved from, so the caller just returns.
// Otherwise the caller still owes the record and must end in one fail or succeed. The recorded
// path is the one stored at opening, even if the entry has moved since.
StandinFiles::OpenEntry* StandinFiles::enter(Call& call, FileHandle file) {
  OpenEntry* open = openEntry(file);
  if (open) call.path = open->host.string();
  DWORD error = 0;
  // An injected fault is asked for before the handle is judged, so it wins over
  // ERROR_INVALID_HANDLE_. The comma drops fail's result and returns nullptr.
  if (injectedFault(call.op, &error)) return fail(std::move(call), error), nullptr;
  if (open == nullptr) fail(std::move(call), static_cast<DWORD>(ERROR_INVALID_HANDLE_));
  return open;
}

std::optional<std::wstring> StandinFiles::windowsPath(const fs::path& host) const {
  for (const auto& [letter, base] : canonicalDrives_) {
    const fs::path relative = host.lexically_relative(base);
    // A path outside the drive comes out as "../x", and one that cannot be related to it as empty.
    if (relative.empty() || *relative.begin() == "..") continue;
    std::wstring path = std::wstring(L"\\\\?\\") + static_cast<wchar_t>(letter) + L":";
    for (const fs::path& part : relative) {
      if (part == ".") continue;
      const std::u8string utf8 = part.u8string();
      path += L"\\" + WideFromUtf8(std::string(utf8.begin(), utf8.end()));
    }
    // The drive's own folder is "." relative to itself, which the loop skips; "\\?\C:" then needs
    // its backslash to name the root.
    if (path.back() == L':') path += L"\\";
    return path;
  }
  return std::nullopt;
}

// Opens only what exists and creates nothing. The order of the checks decides which error is
// reported when several apply, and the requested access is recorded in the call's attributes.
FileHandle StandinFiles::CreateFileA(const std::string& path, DWORD access, DWORD /*share*/, DWORD flags) {
  Call call{Op::CreateFile, path, access};
  const auto resolved = enter(call);
  if (!resolved) return FileHandle{};
  const HostEntry entry = inspect(resolved->host);
  if (!entry.exists) return fail(std::move(call), missingError(*resolved)), FileHandle{};
  // A link that points nowhere can be opened only as itself; without the flag it counts as not
  // found.
  if (!entry.resolves && (!entry.link || !(flags & FILE_FLAG_OPEN_REPARSE_POINT_)))
    return fail(std::move(call), static_cast<DWORD>(ERROR_FILE_NOT_FOUND_)), FileHandle{};
  if (entry.folder && !(flags & FILE_FLAG_BACKUP_SEMANTICS_))
    return fail(std::move(call), static_cast<DWORD>(ERROR_ACCESS_DENIED_)), FileHandle{};
  // Only DELETE access clashes with a hold, and the hold is looked up under the path before any
  // link is followed.
  if ((access & DELETE_) && isHeld(resolved->host))
    return fail(std::move(call), ERROR_SHARING_VIOLATION_), FileHandle{};

  // Windows opens a link itself when asked; Wine follows every link.
  const bool followed = entry.link && (wineFileLinks_ || !(flags & FILE_FLAG_OPEN_REPARSE_POINT_));
  std::error_code failure;
  // canonical needs an existing target, so with wineFileLinks_ set a link that points nowhere gets
  // past the check above and fails here. absolute leaves a link at the end unresolved.
  const fs::path host = followed ? fs::canonical(resolved->host, failure) : fs::absolute(resolved->host, failure);
  if (failure) return fail(std::move(call), errorOf(failure)), FileHandle{};
  const FileHandle handle{nextHandle_};
  // Values run 0x40, 0x44, 0x48 and are not reused, so a closed handle is not found instead of
  // naming a later entry.
  nextHandle_ += 4;
  handles_[handle.bits()] = OpenEntry{host.lexically_normal()};
#ifdef __linux__
  OpenEntry& open = handles_[handle.bits()];
  // O_PATH needs no read permission on the entry, and with O_NOFOLLOW it holds the link itself. If
  // the open fails, the descriptor is -1 and currentHost falls back to the stored path.
  open.descriptor = ::open(open.host.c_str(), O_PATH | O_CLOEXEC | (followed ? 0 : O_NOFOLLOW));
#endif
  succeed(std::move(call));
  return handle;
}

FileHandle StandinFiles::ReOpenFile(FileHandle file, DWORD access, DWORD /*share*/, DWORD /*flags*/) {
  Call call{Op::ReOpenFile, {}, access};
  const OpenEntry* open = enter(call, file);
  if (open == nullptr) return FileHandle{};
  // The new handle starts at the entry's present place with no deletion set, and neither handle's
  // disposition or closing changes the other's record.
  OpenEntry again{currentHost(*open)};
  if ((access & DELETE_) && isHeld(again.host)) return fail(std::move(call), ERROR_SHARING_VIOLATION_), FileHandle{};
#ifdef __linux__
  // The same entry, wherever it has gone since.
  if (open->descriptor >= 0) again.descriptor = ::fcntl(open->descriptor, F_DUPFD_CLOEXEC, 0);
#endif
  const FileHandle handle{nextHandle_};
  nextHandle_ += 4;
  handles_[handle.bits()] = std::move(again);
  succeed(std::move(call));
  return handle;
}

bool StandinFiles::GetFinalPathNameByHandleW(FileHandle file, std::wstring* path) {
  const OpenEntry* open = openEntry(file);
  if (open == nullptr) {
    lastError_ = static_cast<DWORD>(ERROR_INVALID_HANDLE_);
    return false;
  }
  const auto windows = windowsPath(currentHost(*open));
  if (!windows) {
    lastError_ = ERROR_PATH_NOT_FOUND_;
    return false;
  }
  *path = *windows;
  return true;
}

std::optional<fs::path> StandinFiles::hostOf(FileHandle file) {
  const OpenEntry* open = openEntry(file);
  if (open == nullptr) return std::nullopt;
  return currentHost(*open);
}

bool StandinFiles::ReadFile(FileHandle file, std::size_t limit, std::string* bytes) {
  bytes->clear();
  const OpenEntry* open = openEntry(file);
  if (open == nullptr) {
    lastError_ = static_cast<DWORD>(ERROR_INVALID_HANDLE_);
    return false;
  }
  // An O_PATH descriptor cannot be read from, so the file is opened again at its present place.
  // O_NOFOLLOW makes the open fail on a link, which is reported as access denied.
  const int descriptor = ::open(currentHost(*open).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) {
    lastError_ = static_cast<DWORD>(ERROR_ACCESS_DENIED_);
    return false;
  }
  char buffer[65536];
  bool whole = true;
  for (;;) {
    const ssize_t read = ::read(descriptor, buffer, sizeof buffer);
    if (read <= 0) {
      whole = read == 0;
      break;
    }
    // A file of exactly limit bytes still passes. With a limit of 100000 and full reads, a longer
    // file yields 65536 bytes, the next read would make 131072, and the result is false with the
    // first 65536 left in bytes.
    if (bytes->size() + static_cast<std::size_t>(read) > limit) {
      whole = false;
      break;
    }
    bytes->append(buffer, static_cast<std::size_t>(read));
  }
  ::close(descriptor);
  return whole;
}

BOOL StandinFiles::GetFileInformationByHandle(FileHandle file, FileInformation* information) {
  const OpenEntry* open = openEntry(file);
  if (open == nullptr) {
    lastError_ = static_cast<DWORD>(ERROR_INVALID_HANDLE_);
    return 0;
  }
  const fs::path host = currentHost(*open);
  std::error_code error;
  // Asked before anything is written, so information is untouched when the host reports an error.
  const std::uintmax_t links = fs::hard_link_count(host, error);
  if (error) {
    lastError_ = errorOf(error);
    return 0;
  }
  information->attributes = attributesOf(host, wideName(host));
  information->numberOfLinks = static_cast<DWORD>(links);
  return 1;
}

BOOL StandinFiles::SetFileAttributesByHandle(FileHandle file, DWORD attributes) {
  Call call{Op::SetFileAttributesByHandle, {}, attributes};
  const OpenEntry* open = enter(call, file);
  if (open == nullptr) return FALSE_;
  // The change is made by path, so the entry's present place is turned back into a drive path;
  // dropping the 4 characters of "\\?\" from "\\?\C:\a" leaves "C:\a".
  const std::optional<std::wstring> windows = windowsPath(currentHost(*open));
  if (!windows) return fail(std::move(call), ERROR_PATH_NOT_FOUND_);
  // A link opened as itself has attributes of its own, which this host does not
  // keep: what it points to is not changed through it.
  if (inspect(currentHost(*open)).link) return succeed(std::move(call));
  // The same change as by path, on the entry the handle holds, logged as one call by handle.
  const bool done = SetFileAttributesA(text_.ToAnsi(windows->substr(4)), attributes);
  // The call by path has appended its own record, which is relabelled here. Ending in succeed or
  // fail as well would log the change twice.
  calls_.back().op = Op::SetFileAttributesByHandle;
  return done;
}

BOOL StandinFiles::SetFileDispositionByHandle(FileHandle file, BOOL deleteFile) {
  return setDisposition(Call{Op::SetFileDispositionByHandle, {}, static_cast<DWORD>(deleteFile)}, file, deleteFile != 0,
                        false);
}

// Each way through reaches enter exactly once, the last one inside setDisposition, so one request
// makes one record and meets injected faults once.
BOOL StandinFiles::SetFileDispositionExByHandle(FileHandle file, DWORD flags) {
  Call call{Op::SetFileDispositionExByHandle, {}, flags};
  if (!posixDeleteOffered_) {
    // enter goes first so that an injected fault or a bad handle is reported ahead of the
    // unsupported request.
    if (enter(call, file) == nullptr) return FALSE_;
    return fail(std::move(call), ERROR_INVALID_PARAMETER_);
  }
  // A Windows folder that denies deleting its children refuses the disposition itself.
  if (const OpenEntry* open = openEntry(file); open && refusingFolders_.count(currentHost(*open).parent_path())) {
    if (enter(call, file) == nullptr) return FALSE_;
    return fail(std::move(call), static_cast<DWORD>(ERROR_ACCESS_DENIED_));
  }
  // One handle at a time is all this host models: the name goes when it closes either way.
  return setDisposition(std::move(call), file, (flags & FILE_DISPOSITION_FLAG_DELETE_) != 0,
                        (flags & FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE_) != 0);
}

BOOL StandinFiles::setDisposition(Call call, FileHandle file, bool deleteFile, bool ignoreReadOnly) {
  OpenEntry* open = enter(call, file);
  if (open == nullptr) return FALSE_;
  const fs::path host = currentHost(*open);
  const HostEntry entry = inspect(host);
  // Read-only means that none of the three write bits is set: mode 0444 is refused, 0464 is not.
  // Clearing the disposition is never refused here.
  if (deleteFile && !ignoreReadOnly && !entry.link && !entry.folder && (entry.perms & kAnyWrite) == fs::perms::none)
    return fail(std::move(call), static_cast<DWORD>(ERROR_ACCESS_DENIED_));
  std::error_code failure;
  // is_empty returns false on an error, so a folder that cannot be listed is refused as not empty
  // too.
  if (deleteFile && entry.folder && !entry.link && !fs::is_empty(host, failure))
    return fail(std::move(call), ERROR_DIR_NOT_EMPTY_);
  // Nothing is removed yet; the last disposition set before the handle closes decides.
  open->deleteOnClose = deleteFile != 0;
  return succeed(std::move(call));
}

BOOL StandinFiles::CloseHandle(FileHandle file) {
  auto it = handles_.find(file.bits());
  if (it == handles_.end()) {
    lastError_ = static_cast<DWORD>(ERROR_INVALID_HANDLE_);
    return 0;
  }
  // In a refusing folder the flag is dropped without a word: the entry stays and closing still
  // succeeds.
  if (it->second.deleteOnClose && !refusingFolders_.count(currentHost(it->second).parent_path())) {
    // The place must be asked for while the descriptor is still open, since currentHost reads it
    // from there.
    const fs::path host = currentHost(it->second);
    // symlink_status does not follow links, so removing a link leaves its target's permissions
    // alone.
    std::error_code ignored;
    // The disposition was allowed: a Windows host would still refuse a read-only file.
    if (fs::is_regular_file(fs::symlink_status(host, ignored)))
      fs::permissions(host, fs::perms::owner_write, fs::perm_options::add, ignored);
    // Takes a link itself, and leaves a folder that has been filled since its disposition was set.
    // The error is dropped, so the caller sees a successful close either way.
    fs::remove(host, ignored);
  }
#ifdef __linux__
  if (it->second.descriptor >= 0) ::close(it->second.descriptor);
#endif
  handles_.erase(it);
  return 1;
}

HRESULT StandinFiles::SHGetKnownFolderPath(KnownFolder folder, std::wstring* path) {
  auto it = folders_.find(folder);
  // The error travels in the result alone: lastError_ and path stay as they were.
  if (it == folders_.end()) return static_cast<HRESULT>(0x80070057u);
  *path = it->second;
  return 0;
}

// The stand-in's shell writes nothing as it answers: one lookup serves both.
HRESULT StandinFiles::ReadKnownFolderPath(KnownFolder folder, std::wstring* path) {
  return SHGetKnownFolderPath(folder, path);
}

}  // namespace tv

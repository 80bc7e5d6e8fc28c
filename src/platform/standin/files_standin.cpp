/*
 * Answers Windows file calls from host folders mapped to drive letters. The logged calls build a
 * Call, pass it to enter(), which applies an injected fault or resolves the path, look at the host
 * entry with inspect(), and end in fail() or succeed(), which record the Call. FindFirstFileA
 * resolves by itself and is neither recorded nor open to injected faults. A drive must be mapped
 * with mapDrive() before paths on it resolve.
 */
#include "platform/standin/files_standin.h"

#include <stdexcept>
#include <string_view>
#include <system_error>

#include "platform/ascii_case.h"
#include "platform/standin/dos_attributes.h"
#include "platform/standin/host_entry.h"
#include "platform/utf8_text.h"

namespace tv {
namespace fs = std::filesystem;

// Looks at the name itself first, then through it when it is a link. A dangling link has exists
// and link set but not resolves, and its folder and perms stay at their defaults. An entry that
// cannot be examined reads as missing.
HostEntry inspect(const fs::path& host) {
  HostEntry entry;
  std::error_code error;
  const fs::file_status own = fs::symlink_status(host, error);
  if (error || !fs::exists(own)) return entry;
  entry.exists = true;
  entry.link = fs::is_symlink(own);
  const fs::file_status target = entry.link ? fs::status(host, error) : own;
  entry.resolves = !error && fs::exists(target);
  if (!entry.resolves) return entry;
  entry.folder = fs::is_directory(target);
  entry.perms = target.permissions();
  return entry;
}

// Only for a code that holds an error: whatever matches no case, an empty code included, comes out
// as access denied.
DWORD errorOf(const std::error_code& error) {
  if (error == std::errc::no_such_file_or_directory) return static_cast<DWORD>(ERROR_FILE_NOT_FOUND_);
  if (error == std::errc::not_a_directory) return ERROR_PATH_NOT_FOUND_;
  if (error == std::errc::directory_not_empty) return ERROR_DIR_NOT_EMPTY_;
  if (error == std::errc::device_or_resource_busy) return ERROR_SHARING_VIOLATION_;
  return static_cast<DWORD>(ERROR_ACCESS_DENIED_);
}

std::wstring wideName(const fs::path& host) {
  const std::u8string utf8 = host.filename().u8string();
  return WideFromUtf8(std::string(utf8.begin(), utf8.end()));
}

namespace {

fs::path hostName(const std::wstring& name) {
  const std::string utf8 = Utf8FromWide(name);
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

bool isDotName(const std::wstring& name) { return name == L"." || name == L".."; }

bool hasInvalidCharacter(const std::wstring& name) {
  for (wchar_t c : name)
    if (c < 0x20 || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos) return true;
  return false;
}

}  // namespace

void StandinFiles::mapDrive(char letter, fs::path root) {
  const char drive = toUpperAscii(letter);
  std::error_code error;
  // Worked out before `root` is moved from on the next line. weakly_canonical accepts a root that
  // does not exist yet.
  canonicalDrives_[drive] = fs::weakly_canonical(root, error);
  drives_[drive] = std::move(root);
}

// Splits the path into names and rebuilds it under the drive's host root. "c:\a\..\b\" drops "a"
// again and gives root/b/ with the name "b". ".." is settled in the text, before the host sees any
// link, and at the root it is ignored, so no path climbs above the drive. *error is set even on
// success and means something only when nothing is returned.
std::optional<StandinFiles::Resolved> StandinFiles::resolve(const std::string& path, DWORD* error) const {
  std::wstring wide = text_.FromAnsi(path);
  // "\\?\X:\..." names the same entries; this host reads every name literally anyway.
  if (wide.starts_with(L"\\\\?\\")) wide.erase(0, 4);
  const auto isSeparator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  *error = ERROR_PATH_NOT_FOUND_;
  // Only absolute drive paths pass: "c:x" and "\\server\share" are refused. The test against 0x7F
  // keeps the cast to char below from turning another character into a drive letter.
  if (wide.size() < 3 || wide[1] != L':' || !isSeparator(wide[2]) || wide[0] > 0x7F) return std::nullopt;
  const auto drive = drives_.find(static_cast<char>(toUpperAscii(wide[0])));
  if (drive == drives_.end()) return std::nullopt;

  std::vector<std::wstring> names;
  std::size_t start = 3;
  // Start may equal the size, which yields one empty name that is skipped: "C:\" ends with no
  // names, and the empty resolved.name marks the drive's root.
  while (start <= wide.size()) {
    std::size_t end = start;
    while (end < wide.size() && !isSeparator(wide[end])) ++end;
    std::wstring name = wide.substr(start, end - start);
    if (name == L"..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != L".") {
      if (hasInvalidCharacter(name)) {
        *error = ERROR_INVALID_NAME_;
        return std::nullopt;
      }
      names.push_back(std::move(name));
    }
    start = end + 1;
  }
  Resolved resolved{drive->second, L""};
  for (const std::wstring& name : names) resolved.host /= hostName(name);
  if (!names.empty()) resolved.name = names.back();
  // "link\" is read through the link, as Wine reads it: the host does the same
  // for a path that ends in a separator.
  if (!names.empty() && isSeparator(wide.back())) resolved.host += "/";
  return resolved;
}

std::optional<fs::path> StandinFiles::hostPath(const std::string& path) const {
  DWORD error = 0;
  auto resolved = resolve(path, &error);
  if (!resolved) return std::nullopt;
  return resolved->host;
}

// Tells a missing entry in an existing folder (file not found) from a missing folder on the way
// (path not found). For a path ending in a separator, parent_path() only strips the separator, so
// a missing "b\" gives path not found.
DWORD StandinFiles::missingError(const Resolved& resolved) const {
  if (resolved.name.empty()) return ERROR_PATH_NOT_FOUND_;
  const HostEntry parent = inspect(resolved.host.parent_path());
  return parent.folder ? static_cast<DWORD>(ERROR_FILE_NOT_FOUND_) : ERROR_PATH_NOT_FOUND_;
}

DWORD StandinFiles::attributesOf(const fs::path& host, const std::wstring& name) const {
  const HostEntry entry = inspect(host);
  // A link to a folder and a dangling link show as reparse points in either mode; a link to a file
  // does so only when wineFileLinks_ is off, and otherwise looks like the file itself.
  const bool shownAsLink = entry.link && (entry.folder || !wineFileLinks_ || !entry.resolves);
  DWORD attributes = shownAsLink ? FILE_ATTRIBUTE_REPARSE_POINT_ : 0;
  if (!entry.resolves) return attributes | FILE_ATTRIBUTE_ARCHIVE_;
  attributes |= entry.folder ? FILE_ATTRIBUTE_DIRECTORY_ : FILE_ATTRIBUTE_ARCHIVE_;
  // Read-only means that no write permission is left for anyone: mode 0444 shows it, 0644 does
  // not.
  if ((entry.perms & kAnyWrite) == fs::perms::none) attributes |= FILE_ATTRIBUTE_READONLY_;
  attributes |= dos_attributes::read(host);
  // A name starting with a dot is hidden whatever is stored, so clearing the bit on such an entry
  // does not make it show as visible.
  if (!name.empty() && name[0] == L'.' && !isDotName(name)) attributes |= FILE_ATTRIBUTE_HIDDEN_;
  return attributes;
}

// Uses up one planned failure. With a count of 2, the first call leaves 1, the second reaches 0
// and erases the entry, and the third runs normally. The error is copied out first, since erasing
// invalidates the iterator.
bool StandinFiles::injectedFault(Op op, DWORD* error) {
  auto fault = faults_.find(op);
  if (fault == faults_.end()) return false;
  *error = fault->second.first;
  if (--fault->second.second <= 0) faults_.erase(fault);
  return true;
}

// An empty result means the failure is already recorded and `call` moved from, so the caller must
// only return. The fault comes before the path is resolved and therefore hits a malformed path
// too.
std::optional<StandinFiles::Resolved> StandinFiles::enter(Call& call) {
  DWORD error = 0;
  if (injectedFault(call.op, &error)) return fail(std::move(call), error), std::nullopt;
  std::optional<Resolved> resolved = resolve(call.path, &error);
  if (!resolved) fail(std::move(call), error);
  return resolved;
}

// Returns false so that callers can record a failure and return it in one statement.
bool StandinFiles::fail(Call call, DWORD error) {
  call.succeeded = false;
  call.error = error;
  calls_.push_back(std::move(call));
  lastError_ = error;
  return false;
}

// Leaves lastError_ as it was: after a success it still holds the error of an earlier failure.
bool StandinFiles::succeed(Call call) {
  call.succeeded = true;
  calls_.push_back(std::move(call));
  return true;
}

BOOL StandinFiles::SetFileAttributesA(const std::string& path, DWORD attributes) {
  Call call{Op::SetFileAttributes, path, attributes};
  const auto resolved = enter(call);
  if (!resolved) return FALSE_;
  const HostEntry entry = inspect(resolved->host);
  if (!entry.exists) return fail(std::move(call), missingError(*resolved));
  // A dangling link has a name but no target to carry attributes.
  if (!entry.resolves) return fail(std::move(call), static_cast<DWORD>(ERROR_FILE_NOT_FOUND_));

  std::error_code failure;
  // Without the read-only bit, the owner gains read and write; with it, a file loses its write
  // permissions, while a folder keeps its own.
  if ((attributes & FILE_ATTRIBUTE_READONLY_) == 0)
    fs::permissions(resolved->host, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, failure);
  else if (!entry.folder)
    fs::permissions(resolved->host, kAnyWrite, fs::perm_options::remove, failure);
  if (failure) return fail(std::move(call), errorOf(failure));
  if (!dos_attributes::write(resolved->host, attributes)) return fail(std::move(call), ERROR_NOT_SUPPORTED_);
  return succeed(std::move(call));
}

DWORD StandinFiles::GetFileAttributesA(const std::string& path) {
  Call call{Op::GetFileAttributes, path, INVALID_FILE_ATTRIBUTES_};
  const auto resolved = enter(call);
  if (!resolved) return INVALID_FILE_ATTRIBUTES_;
  // fail() returns false, so the comma operator supplies the value this call must return. A
  // dangling link passes, unlike in SetFileAttributesA.
  if (!inspect(resolved->host).exists) return fail(std::move(call), missingError(*resolved)), INVALID_FILE_ATTRIBUTES_;
  const DWORD attributes = call.attributes = attributesOf(resolved->host, resolved->name);
  succeed(std::move(call));
  return attributes;
}

BOOL StandinFiles::DeleteFileA(const std::string& path) {
  Call call{Op::DeleteFile, path};
  const auto resolved = enter(call);
  if (!resolved) return FALSE_;
  const HostEntry entry = inspect(resolved->host);
  if (!entry.exists) return fail(std::move(call), missingError(*resolved));
  if (entry.folder) return fail(std::move(call), static_cast<DWORD>(ERROR_ACCESS_DENIED_));
  // A POSIX host would unlink a file that is open or read-only, so both refusals are made here.
  // For a link, entry.perms describes the target, hence the exception for links below.
  if (isHeld(resolved->host)) return fail(std::move(call), ERROR_SHARING_VIOLATION_);
  if (!entry.link && (entry.perms & kAnyWrite) == fs::perms::none)
    return fail(std::move(call), static_cast<DWORD>(ERROR_ACCESS_DENIED_));
  std::error_code failure;
  // A link goes, not what it points to; Wine's file links take the file with them.
  const bool target = entry.link && wineFileLinks_;
  fs::remove(target ? fs::canonical(resolved->host, failure) : resolved->host, failure);
  if (failure) return fail(std::move(call), errorOf(failure));
  return succeed(std::move(call));
}

BOOL StandinFiles::RemoveDirectoryA(const std::string& path) {
  Call call{Op::RemoveDirectory, path};
  const auto resolved = enter(call);
  if (!resolved) return FALSE_;
  const HostEntry entry = inspect(resolved->host);
  if (!entry.exists) return fail(std::move(call), missingError(*resolved));
  if (!entry.folder) return fail(std::move(call), ERROR_DIRECTORY_);
  if (isHeld(resolved->host)) return fail(std::move(call), ERROR_SHARING_VIOLATION_);
  std::error_code failure;
  // A link to a folder skips the test, because only the link goes and the target's contents do not
  // matter. When emptiness cannot be read, the removal is tried and its own error reported.
  if (!entry.link && !fs::is_empty(resolved->host, failure) && !failure)
    return fail(std::move(call), ERROR_DIR_NOT_EMPTY_);
  fs::remove(resolved->host, failure);  // an empty folder, or a link itself
  if (failure) return fail(std::move(call), errorOf(failure));
  return succeed(std::move(call));
}

// Gives the whole listing or an empty one: the list is cleared at the start and again if reading
// breaks off. Entries come in the host's order, without "." and "..".
bool StandinFiles::ListFolder(const std::string& folder, std::vector<DirEntry>* entries) {
  entries->clear();
  Call call{Op::ListFolder, folder};
  const auto resolved = enter(call);
  if (!resolved) return false;
  const HostEntry entry = inspect(resolved->host);
  if (!entry.exists || !entry.resolves) return fail(std::move(call), ERROR_PATH_NOT_FOUND_);
  if (!entry.folder) return fail(std::move(call), ERROR_DIRECTORY_);

  std::error_code failure;
  // increment() reports through `failure` instead of throwing. The loop also ends on an error, so
  // the check after it is what tells a complete listing from a broken one.
  for (fs::directory_iterator it(resolved->host, failure), end; !failure && it != end; it.increment(failure)) {
    const std::wstring name = wideName(it->path());
    entries->push_back({text_.ToAnsi(name), attributesOf(it->path(), name)});
  }
  if (failure) {
    entries->clear();
    return fail(std::move(call), errorOf(failure));
  }
  return succeed(std::move(call));
}

bool StandinFiles::FindFirstFileA(const std::string& path, DirEntry* entry) {
  DWORD error = 0;
  const auto resolved = resolve(path, &error);
  // A drive's root has no name of its own to find, so it is refused with path not found.
  if (!resolved || resolved->name.empty()) {
    lastError_ = resolved ? ERROR_PATH_NOT_FOUND_ : error;
    return false;
  }
  if (path.find_first_of("*?") != std::string::npos) {
    lastError_ = ERROR_INVALID_NAME_;
    return false;
  }
  const HostEntry found = inspect(resolved->host);
  if (!found.exists) {
    lastError_ = missingError(*resolved);
    return false;
  }
  // A path ending in a separator has an empty last part: for root/b/ the name is taken from
  // root/b.
  const fs::path own = resolved->host.has_filename() ? resolved->host : resolved->host.parent_path();
  entry->name = text_.ToAnsi(wideName(own));
  entry->attributes = attributesOf(resolved->host, resolved->name);
  return true;
}

// Throws on an unmapped path, where release() does nothing, so a hold that could never take effect
// is noticed at once.
void StandinFiles::holdInUse(const std::string& path) {
  const auto host = hostPath(path);
  if (!host) throw std::invalid_argument("not on a mapped drive: " + path);
  held_.insert(*host);
}

void StandinFiles::release(const std::string& path) {
  if (const auto host = hostPath(path)) held_.erase(*host);
}

// A later call for the same operation replaces the failures still pending; a count of 0 or less
// changes nothing.
void StandinFiles::failNext(Op op, DWORD error, int count) {
  if (count > 0) faults_[op] = {error, count};
}

}  // namespace tv

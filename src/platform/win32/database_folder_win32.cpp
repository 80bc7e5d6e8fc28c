/*
 * Gives SQLite its files in one folder, and only after checking through the open handle that each
 * is the entry it was asked for. The constructor checks and holds the folder; `open` and `remove`
 * depend on that result and both go through openChecked, which opens, verifies and, on refusal,
 * undoes. A file that passes is handed over as a Win32DatabaseFile, which owns its handle and does
 * the reads, writes and locks. Results are SQLite codes, with SQLITE_AUTH for whatever fails a
 * check.
 */
#include "platform/win32/database_folder_win32.h"

#include <sqlite3.h>
#include <windows.h>

#include <algorithm>

namespace tv {
namespace {

// The final path as the program compares it: "\\?\C:\x" as "C:\x", "\\?\UNC\s\x" as "\\s\x".
std::wstring plainFinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (int tries = 0; tries < 2; ++tries) {
    const DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return {};
    // On success the length leaves out the terminator and is below the buffer size; when the
    // buffer is too small it is the size needed. The second round uses that size, and a path that
    // has grown again by then gives an empty result.
    if (length < path.size()) {
      path.resize(length);
      // This test must precede the shorter one, which matches such paths too and would turn
      // "\\?\UNC\s\x" into "UNC\s\x".
      if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
      if (path.starts_with(L"\\\\?\\")) return path.substr(4);
      return path;
    }
    path.assign(length + 1, L'\0');
  }
  return {};
}

// Owns the handle. Each read and write carries its own offset, so no call depends on where an
// earlier one left the file pointer.
class Win32DatabaseFile : public DatabaseFile {
 public:
  explicit Win32DatabaseFile(HANDLE handle) : handle_(handle) {}
  ~Win32DatabaseFile() override { ::CloseHandle(handle_); }

  // Returns the bytes read, fewer than `amount` when the file ends first, or -1 on any other
  // error.
  std::int64_t read(void* buffer, std::int64_t amount, std::int64_t offset) override {
    std::int64_t done = 0;
    while (done < amount) {
      OVERLAPPED at = overlappedAt(offset + done);
      DWORD got = 0;
      // ReadFile counts in a DWORD, so a large request is cut into pieces of at most 1 GiB: 2.5
      // GiB takes at least three rounds.
      const DWORD wanted = static_cast<DWORD>(std::min<std::int64_t>(amount - done, 1 << 30));
      if (!::ReadFile(handle_, static_cast<char*>(buffer) + done, wanted, &got, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF) break;
        return -1;
      }
      if (got == 0) break;
      done += got;
    }
    return done;
  }

  bool write(const void* buffer, std::int64_t amount, std::int64_t offset) override {
    std::int64_t done = 0;
    while (done < amount) {
      OVERLAPPED at = overlappedAt(offset + done);
      DWORD put = 0;
      const DWORD wanted = static_cast<DWORD>(std::min<std::int64_t>(amount - done, 1 << 30));
      // A write of zero bytes counts as a failure, since the loop would otherwise never end.
      if (!::WriteFile(handle_, static_cast<const char*>(buffer) + done, wanted, &put, &at) || put == 0) return false;
      done += put;
    }
    return true;
  }

  bool truncate(std::int64_t size) override {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    return ::SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end);
  }

  bool sync() override { return ::FlushFileBuffers(handle_); }

  bool size(std::int64_t* size) override {
    LARGE_INTEGER bytes{};
    if (!::GetFileSizeEx(handle_, &bytes)) return false;
    *size = bytes.QuadPart;
    return true;
  }

  // Does not wait: a range held by someone else gives false at once. `unlock` must be given the
  // same offset and length, because Windows releases only a range exactly as it was locked.
  bool lock(std::int64_t offset, std::int64_t length, bool exclusive) override {
    OVERLAPPED at = overlappedAt(offset);
    return ::LockFileEx(handle_, LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0), 0,
                        static_cast<DWORD>(length), static_cast<DWORD>(length >> 32), &at);
  }

  void unlock(std::int64_t offset, std::int64_t length) override {
    OVERLAPPED at = overlappedAt(offset);
    ::UnlockFileEx(handle_, 0, static_cast<DWORD>(length), static_cast<DWORD>(length >> 32), &at);
  }

 private:
  static OVERLAPPED overlappedAt(std::int64_t offset) {
    OVERLAPPED at{};
    // The offset is split into two 32-bit halves: 5 GiB becomes OffsetHigh 1 and Offset
    // 0x40000000.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
  }

  HANDLE handle_;
};

int openError(DWORD error, bool write) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return SQLITE_CANTOPEN;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return SQLITE_BUSY;
    // Access denied means read-only just when writing was asked for. `remove` asks for DELETE
    // without GENERIC_WRITE, so it gets SQLITE_IOERR.
    case ERROR_ACCESS_DENIED: return write ? SQLITE_READONLY : SQLITE_IOERR;
    default: return SQLITE_IOERR;
  }
}

}  // namespace

// Leaves one of three states: `held_` set (checked and usable), `missing_` set (no such folder),
// or neither, which the other methods treat as refused.
Win32DatabaseFolder::Win32DatabaseFolder(std::wstring folder, std::wstring folderFinal)
    : folder_(std::move(folder)), folderFinal_(std::move(folderFinal)) {
  const HANDLE handle =
      ::CreateFileW(folder_.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    missing_ = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  // The attributes and path come from the handle, so they describe the very folder that is then
  // kept open.
  if (::GetFileInformationByHandle(handle, &information) && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
      !(information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && plainFinalPath(handle) == folderFinal_) {
    held_ = handle;
    return;
  }
  ::CloseHandle(handle);
}

Win32DatabaseFolder::~Win32DatabaseFolder() {
  if (held_) ::CloseHandle(static_cast<HANDLE>(held_));
}

std::wstring Win32DatabaseFolder::finalPathOfFolder(const std::wstring& folder) {
  // Unlike the constructor this follows a link, so the result is the path of the link's target.
  // Opening a folder at all needs FILE_FLAG_BACKUP_SEMANTICS.
  const HANDLE handle =
      ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::wstring final = plainFinalPath(handle);
  ::CloseHandle(handle);
  return final;
}

// The entry of that name opened as itself, then held to be a plain file of
// this folder with one name; SQLITE_AUTH and nothing done to it otherwise.
// What this opening made is removed again when the check fails.
static int openChecked(const std::wstring& folder, const std::wstring& folderFinal, const std::wstring& name,
                       DWORD access, DWORD share, bool create, HANDLE* out) {
  *out = INVALID_HANDLE_VALUE;
  // A separator would lead out of the folder and a colon would name a stream within a file, so
  // such names are refused before anything is opened.
  if (name.empty() || name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos) return SQLITE_AUTH;
  const std::wstring path = folder + L"\\" + name;
  const bool write = (access & GENERIC_WRITE) != 0;
  bool made = false;
  HANDLE handle =
      ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE && create && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
    // Made only where nothing is, a link included: never through one.
    handle = ::CreateFileW(path.c_str(), access | DELETE, share, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // Something took the name between the two calls. It is refused, not opened.
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS) return SQLITE_AUTH;
    // Remembered because a failed check may delete only what this call created. The DELETE right
    // asked for above makes that possible through the same handle.
    made = handle != INVALID_HANDLE_VALUE;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED) {
      // A folder answers so too: it is no file of the database.
      const DWORD attributes = ::GetFileAttributesW(path.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return SQLITE_AUTH;
    }
    return openError(error, write);
  }
  BY_HANDLE_FILE_INFORMATION information{};
  // A second hard link would let the same file be reached under another name, hence the link
  // count. The final path is compared in full, so a file reached elsewhere does not match.
  const bool plain = ::GetFileInformationByHandle(handle, &information) &&
                     !(information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
                     information.nNumberOfLinks == 1 && plainFinalPath(handle) == folderFinal + L"\\" + name;
  if (!plain) {
    if (made) {
      FILE_DISPOSITION_INFO gone{TRUE};
      ::SetFileInformationByHandle(handle, FileDispositionInfo, &gone, sizeof gone);
    }
    ::CloseHandle(handle);
    return SQLITE_AUTH;
  }
  *out = handle;
  return SQLITE_OK;
}

// `*file` is set only with SQLITE_OK. Only FileAccess::Create may make a new file.
int Win32DatabaseFolder::open(const std::wstring& name, FileAccess access, std::unique_ptr<DatabaseFile>* file) {
  if (!held_) return missing_ ? SQLITE_CANTOPEN : SQLITE_AUTH;
  const DWORD rights = access == FileAccess::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  HANDLE handle;
  const int result = openChecked(folder_, folderFinal_, name, rights, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 access == FileAccess::Create, &handle);
  if (result == SQLITE_OK) *file = std::make_unique<Win32DatabaseFile>(handle);
  return result;
}

int Win32DatabaseFolder::remove(const std::wstring& name) {
  if (!held_) return missing_ ? SQLITE_OK : SQLITE_AUTH;
  HANDLE handle;
  const int result = openChecked(folder_, folderFinal_, name, DELETE | FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false, &handle);
  // A file already gone counts as removed, just as every file does in a missing folder.
  if (result == SQLITE_CANTOPEN) return SQLITE_OK;
  if (result != SQLITE_OK) return result;
  // This only marks the file; the name disappears once the last handle to it is closed.
  FILE_DISPOSITION_INFO gone{TRUE};
  const bool removed = ::SetFileInformationByHandle(handle, FileDispositionInfo, &gone, sizeof gone);
  ::CloseHandle(handle);
  return removed ? SQLITE_OK : SQLITE_IOERR_DELETE;
}

bool Win32DatabaseFolder::exists(const std::wstring& name) {
  // A folder that is there but was refused answers true, so its files are not reported as absent;
  // `open` then gives SQLITE_AUTH.
  if (!held_) return !missing_;
  const std::wstring path = folder_ + L"\\" + name;
  if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  // A link whose target is gone still takes the name.
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  ::FindClose(search);
  return true;
}

}  // namespace tv

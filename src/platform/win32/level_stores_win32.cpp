/*
 * Gives a LevelDB store its file operations inside one folder that is held open and checked.
 * envFor opens the folder, compares its final path with the expected one and passes a
 * Win32StoreFolder to folderEnv. Reading, creating, removing, renaming and locking files there go
 * through openPlain, which accepts only a plain file with a single link, lying directly in that
 * folder. The files handed out own their handles, so dropping one closes it and ends any lock
 * taken through it.
 */
#include "platform/win32/level_stores_win32.h"

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/store_folder.h"

// <windows.h> names DeleteFile as DeleteFileW; leveldb::Env's member keeps its own name.
#undef DeleteFile

namespace tv {
namespace {

// Sole owner of a handle. INVALID_HANDLE_VALUE marks an empty one, since that, not null, is what
// CreateFileW returns on failure.
class File {
 public:
  explicit File(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  File(File&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  // Swaps, so the handle held before is closed when other is destroyed, not here.
  File& operator=(File&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~File() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// "\\?\C:\x\" -> "C:\x", "\\?\UNC\server\share" -> "\\server\share", as the folder's checks compare final paths.
std::wstring plainPath(std::wstring path) {
  if (path.starts_with(L"\\\\?\\")) {
    path.erase(0, 4);
    // Only the three letters are replaced: "UNC\server\share" becomes "\\server\share", the
    // backslash after them making the second of the pair.
    if (path.starts_with(L"UNC\\")) path.replace(0, 3, L"\\");
  }
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

// Empty on failure, which matches no expected path, so the callers' comparisons then refuse the
// handle.
std::wstring finalPathOf(HANDLE handle) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), VOLUME_NAME_DOS);
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return plainPath(buffer);
    }
    // When the buffer is too short, length is the size needed; the second attempt uses it.
    buffer.assign(length + 1, L'\0');
  }
  return {};
}

// The store's names are ASCII (storeFileName lets no other through).
std::wstring wide(const std::string& name) { return std::wstring(name.begin(), name.end()); }

// Reads and writes carry their own offset, so none depends on where an earlier call left the file
// pointer.
class Win32StoreFile : public StoreFile {
 public:
  explicit Win32StoreFile(File file) : file_(std::move(file)) {}
  bool readAt(std::uint64_t offset, std::size_t size, char* into, std::size_t* read) override {
    *read = 0;
    // Reaching the end is a success with a smaller *read. Asking for 100 bytes at offset 950 of a
    // 1000-byte file gets 50, then ERROR_HANDLE_EOF, and returns true with *read at 50.
    while (*read < size) {
      OVERLAPPED at{};
      const std::uint64_t where = offset + *read;
      at.Offset = static_cast<DWORD>(where);
      at.OffsetHigh = static_cast<DWORD>(where >> 32);
      // ReadFile counts in a DWORD, so larger requests go in pieces of at most 1 GiB: 3 GiB takes
      // at least three calls.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - *read, 1u << 30));
      DWORD got = 0;
      if (!::ReadFile(file_.get(), into + *read, chunk, &got, &at)) return ::GetLastError() == ERROR_HANDLE_EOF;
      if (got == 0) break;
      *read += got;
    }
    return true;
  }
  // A failure part-way leaves the pieces already written in the file.
  bool append(const char* data, std::size_t size) override {
    while (size > 0) {
      OVERLAPPED atEnd{};
      atEnd.Offset = atEnd.OffsetHigh = 0xFFFFFFFFu;  // at the end of the file
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
      DWORD written = 0;
      if (!::WriteFile(file_.get(), data, chunk, &written, &atEnd) || written == 0) return false;
      data += written;
      size -= written;
    }
    return true;
  }
  bool sync() override { return ::FlushFileBuffers(file_.get()) != 0; }
  bool size(std::uint64_t* bytes) override {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file_.get(), &size)) return false;
    *bytes = static_cast<std::uint64_t>(size.QuadPart);
    return true;
  }
  HANDLE handle() const { return file_.get(); }

 private:
  File file_;
};

class Win32StoreFolder : public StoreFolder {
 public:
  Win32StoreFolder(File folder, std::wstring path, std::wstring final)
      : folder_(std::move(folder)), path_(std::move(path)), final_(std::move(final)) {}

  std::unique_ptr<StoreFile> openToRead(const std::string& name) override {
    File file = openPlain(name, GENERIC_READ, OPEN_EXISTING);
    return file ? std::make_unique<Win32StoreFile>(std::move(file)) : nullptr;
  }
  // An existing file is opened without truncation, because CREATE_ALWAYS would empty it before
  // openPlain could check it. Setting the end of file to zero does that afterwards.
  std::unique_ptr<StoreFile> create(const std::string& name) override {
    File file = openOrMake(name, GENERIC_READ | GENERIC_WRITE);
    // Emptied only once it is known to be a plain file of its own.
    FILE_END_OF_FILE_INFO empty{};
    if (!file || !::SetFileInformationByHandle(file.get(), FileEndOfFileInfo, &empty, sizeof empty)) return nullptr;
    return std::make_unique<Win32StoreFile>(std::move(file));
  }
  // A sharing violation counts as existing: the entry is there, but someone holds it. The kind of
  // entry is not checked, so a folder counts too.
  bool exists(const std::string& name) override {
    return ::GetFileAttributesW(pathOf(name).c_str()) != INVALID_FILE_ATTRIBUTES ||
           ::GetLastError() == ERROR_SHARING_VIOLATION;
  }
  bool list(std::vector<std::string>* names) override {
    names->clear();
    WIN32_FIND_DATAW found{};
    const HANDLE find = ::FindFirstFileW((path_ + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    do {
      const std::wstring name = found.cFileName;
      std::string ascii;
      // A name with other characters is still listed, but with "?", which no Windows file name can
      // hold, so it cannot be mistaken for another entry.
      for (wchar_t c : name) ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
      if (name != L"." && name != L"..") names->push_back(ascii);
    } while (::FindNextFileW(find, &found));
    // Read before FindClose, which may change the last error. Any other error means the listing
    // broke off.
    const bool complete = ::GetLastError() == ERROR_NO_MORE_FILES;
    ::FindClose(find);
    return complete;
  }
  // The file is only marked here; it goes once its last handle is closed, for this one at the
  // return.
  bool remove(const std::string& name) override {
    File file = openPlain(name, DELETE | FILE_READ_ATTRIBUTES, OPEN_EXISTING);
    FILE_DISPOSITION_INFO disposition{TRUE};
    return file && ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition);
  }
  bool rename(const std::string& from, const std::string& to) override {
    File source = openPlain(from, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, OPEN_EXISTING);
    if (!source) return false;
    // An existing target must be a plain file too before it is replaced. The handle that checks it
    // is temporary and closed before renameTo runs.
    if (exists(to) && !openPlain(to, FILE_READ_ATTRIBUTES, OPEN_EXISTING)) return false;
    // The new name relative to the folder held open, or (where the system
    // takes no folder handle, as Wine) in full below the folder's final path,
    // which cannot move while the folder is held: either way, in that folder.
    return renameTo(source.get(), folder_.get(), wide(to)) ||
           renameTo(source.get(), nullptr, L"\\??\\" + final_ + L"\\" + wide(to));
  }
  // Never waits: a lock held by someone else gives HeldElsewhere at once. The lock lasts as long
  // as the file put in *held, which is set only for Taken.
  StoreLock lock(const std::string& name, bool mayCreate, bool exclusive, std::unique_ptr<StoreFile>* held) override {
    if (!mayCreate && !exists(name)) return StoreLock::Absent;
    const DWORD access = exclusive ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    File file = mayCreate ? openOrMake(name, access) : openPlain(name, access, OPEN_EXISTING);
    // lastError_ still holds the result of the open itself, so a file that opened but was refused
    // by the checks gives Failed.
    if (!file) return lastError_ == ERROR_SHARING_VIOLATION ? StoreLock::HeldElsewhere : StoreLock::Failed;
    OVERLAPPED whole{};
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (!::LockFileEx(file.get(), flags, 0, MAXDWORD, MAXDWORD, &whole))
      return ::GetLastError() == ERROR_LOCK_VIOLATION ? StoreLock::HeldElsewhere : StoreLock::Failed;
    *held = std::make_unique<Win32StoreFile>(std::move(file));
    return StoreLock::Taken;
  }

 private:
  static bool renameTo(HANDLE file, HANDLE root, const std::wstring& target) {
    // FileNameLength counts bytes: "CURRENT" has 7 characters and gives 14. The structure already
    // includes one character, which leaves room for a terminating zero.
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = root;
    info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::copy(target.begin(), target.end(), info->FileName);
    return ::SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size()));
  }

  std::wstring pathOf(const std::string& name) const { return path_ + L"\\" + wide(name); }

  // The entry opened as it is and checked through its handle.
  File openPlain(const std::string& name, DWORD access, DWORD disposition) {
    // Opens a link itself instead of following it, so that its reparse attribute shows in the
    // check below.
    File file(::CreateFileW(pathOf(name).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, disposition, FILE_FLAG_OPEN_REPARSE_POINT | FILE_ATTRIBUTE_NORMAL, nullptr));
    // Taken before the checks, so it is ERROR_SUCCESS when the entry opened but was refused.
    // openOrMake and lock rely on that difference.
    lastError_ = file ? ERROR_SUCCESS : ::GetLastError();
    BY_HANDLE_FILE_INFORMATION information{};
    // A second hard link would let changes reach a file known by another name elsewhere. The final
    // path must match exactly, letter case included.
    if (!file || !::GetFileInformationByHandle(file.get(), &information) ||
        (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        information.nNumberOfLinks != 1 || finalPathOf(file.get()) != final_ + L"\\" + wide(name))
      return File();
    return file;
  }
  // The plain file `name`, or a new one where no entry has that name.
  File openOrMake(const std::string& name, DWORD access) {
    File file = openPlain(name, access, OPEN_EXISTING);
    // A refused or inaccessible entry is returned as a failure here; only a missing one leads to
    // creation.
    if (file || (lastError_ != ERROR_FILE_NOT_FOUND && lastError_ != ERROR_PATH_NOT_FOUND)) return file;
    // CREATE_NEW fails if an entry has appeared since the first attempt, so nothing unchecked is
    // taken over.
    return openPlain(name, access, CREATE_NEW);
  }

  File folder_;
  std::wstring path_;
  std::wstring final_;
  DWORD lastError_ = ERROR_SUCCESS;
};

// Returns nullptr if the folder cannot be opened, is a link or has another final path. final must
// be in plainPath's form, without prefix or trailing backslash.
std::unique_ptr<StoreEnv> envFor(const std::wstring& path, const std::wstring& final, bool readOnly) {
  // Held without sharing its deletion: it cannot be moved away while the store is worked on.
  File folder(::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_TRAVERSE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  if (!folder || !::GetFileInformationByHandle(folder.get(), &information) ||
      !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || finalPathOf(folder.get()) != final)
    return nullptr;
  return folderEnv(std::make_unique<Win32StoreFolder>(std::move(folder), path, final), readOnly);
}

}  // namespace

std::unique_ptr<StoreEnv> Win32LevelStores::envToChange(const std::wstring& path, const std::wstring& final) {
  return envFor(path, final, false);
}

std::unique_ptr<StoreEnv> Win32LevelStores::envToRead(const std::wstring& path, const std::wstring& final) {
  return envFor(path, final, true);
}

}  // namespace tv

#include "platform/preview/preview_files.h"

#include "platform/preview/preview_probe_lock.h"

#include "platform/path_key.h"

namespace tv {
namespace {

// What SetFileAttributes changes of a file; a folder's own bits stay but for
// these three, as Wine keeps them.
constexpr DWORD kTemporary = 0x100;
constexpr DWORD kOffline = 0x1000;
constexpr DWORD kNotContentIndexed = 0x2000;
constexpr DWORD kFolderSettable = FILE_ATTRIBUTE_READONLY_ | FILE_ATTRIBUTE_HIDDEN_ | FILE_ATTRIBUTE_SYSTEM_;
constexpr DWORD kFileSettable =
    kFolderSettable | FILE_ATTRIBUTE_ARCHIVE_ | FILE_ATTRIBUTE_NORMAL_ | kTemporary | kOffline | kNotContentIndexed;

// CreateFileA's flags that change nothing: opening an entry as it is, and the
// attribute bits, which opening an existing entry passes over. Any other flag
// (delete on close above all) is refused.
constexpr DWORD kAttributeBits = 0xFFFF;
constexpr DWORD kHarmlessFlags = kOpenEntryItself | kAttributeBits;

}  // namespace

BOOL PreviewFiles::fail(DWORD error) {
  lastError_ = error;
  return FALSE_;
}

BOOL PreviewFiles::failFromReal() { return fail(real_.GetLastError()); }

DWORD PreviewFiles::goneError(const std::string& path) const {
  if (gone_.empty()) return 0;
  std::string key = pathKey(path);
  const bool itself = gone_.count(key) != 0;
  for (auto cut = key.rfind('\\'); cut != std::string::npos && cut > 0; cut = key.rfind('\\')) {
    key.resize(cut);
    if (gone_.count(key)) return ERROR_PATH_NOT_FOUND_;
  }
  return itself ? static_cast<DWORD>(ERROR_FILE_NOT_FOUND_) : 0;
}

DWORD PreviewFiles::withRecordedAttributes(const std::string& key, DWORD attributes) const {
  const auto set = attributes_.find(key);
  if (set == attributes_.end() || attributes == INVALID_FILE_ATTRIBUTES_) return attributes;
  const DWORD settable = (attributes & FILE_ATTRIBUTE_DIRECTORY_) ? kFolderSettable : kFileSettable;
  DWORD result = (attributes & ~settable) | (set->second & settable);
  if (result & ~FILE_ATTRIBUTE_NORMAL_) result &= ~FILE_ATTRIBUTE_NORMAL_;
  if (result == 0) result = FILE_ATTRIBUTE_NORMAL_;
  return result;
}

DWORD PreviewFiles::heldError(const std::string& path, bool folder) {
  const DWORD flags = folder ? kOpenEntryItself : FILE_FLAG_OPEN_REPARSE_POINT_;
  const FileHandle probe = real_.CreateFileA(path, DELETE_, kShareReadWriteDelete, flags);
  if (!probe) return real_.GetLastError();
  real_.CloseHandle(probe);
  return 0;
}

bool PreviewFiles::othersUse(const std::string& path) {
  // Asking for deletion and sharing only deletion, the open fails while any
  // other handle (or a mapped view) reads, writes or runs the file; the
  // clean's own handle shares all. (Without an access right to the data or
  // deletion, the system would not compare the sharing at all.)
  const FileHandle probe =
      real_.CreateFileA(path, DELETE_ | FILE_READ_ATTRIBUTES_, FILE_SHARE_DELETE_, FILE_FLAG_OPEN_REPARSE_POINT_);
  if (!probe) return real_.GetLastError() == ERROR_SHARING_VIOLATION_;
  real_.CloseHandle(probe);
  return false;
}

void PreviewFiles::recordAttributes(const std::string& path, DWORD attributes) {
  attributes_[pathKey(path)] = attributes;
}

void PreviewFiles::recordGone(const std::string& path, bool byProgram) {
  gone_.insert(pathKey(path));
  if (byProgram) deleted_.push_back(path);
}

BOOL PreviewFiles::SetFileAttributesA(const std::string& path, DWORD attributes) {
  if (const DWORD error = goneError(path)) return fail(error);
  if (real_.GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES_) return failFromReal();
  recordAttributes(path, attributes);
  return TRUE_;
}

DWORD PreviewFiles::GetFileAttributesA(const std::string& path) {
  if (const DWORD error = goneError(path)) return fail(error), INVALID_FILE_ATTRIBUTES_;
  const DWORD attributes = real_.GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES_) return failFromReal(), INVALID_FILE_ATTRIBUTES_;
  return withRecordedAttributes(pathKey(path), attributes);
}

DWORD PreviewFiles::deleteRefusal(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES_)
    return lastError_ != 0 ? lastError_ : static_cast<DWORD>(ERROR_FILE_NOT_FOUND_);
  const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT_) != 0;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY_) || (!link && (attributes & FILE_ATTRIBUTE_READONLY_)))
    return static_cast<DWORD>(ERROR_ACCESS_DENIED_);
  return heldError(path, false);
}

BOOL PreviewFiles::DeleteFileA(const std::string& path) {
  if (const DWORD error = deleteRefusal(path)) return fail(error);
  recordGone(path);
  return TRUE_;
}

void PreviewFiles::systemDeletes(const std::string& path) {
  const DWORD lastError = lastError_;
  if (deleteRefusal(path) == 0) recordGone(path, false);
  lastError_ = lastError;
}

BOOL PreviewFiles::RemoveDirectoryA(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES_) return FALSE_;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY_)) return fail(ERROR_DIRECTORY_);
  // A link to a folder goes by itself, whatever its target holds.
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT_)) {
    std::vector<DirEntry> entries;
    if (ListFolder(path, &entries) && !entries.empty()) return fail(ERROR_DIR_NOT_EMPTY_);
  }
  if (const DWORD error = heldError(path, true)) return fail(error);
  recordGone(path);
  return TRUE_;
}

bool PreviewFiles::ListFolder(const std::string& folder, std::vector<DirEntry>* entries) {
  if (const DWORD error = goneError(folder)) {
    entries->clear();
    return fail(error == ERROR_FILE_NOT_FOUND_ ? ERROR_PATH_NOT_FOUND_ : error);
  }
  if (!real_.ListFolder(folder, entries)) return failFromReal();
  if (gone_.empty() && attributes_.empty()) return true;
  std::vector<DirEntry> kept;
  kept.reserve(entries->size());
  const std::string folderKey = pathKey(folder) + "\\";
  for (DirEntry& entry : *entries) {
    const std::string key = folderKey + pathKey(entry.name);
    if (gone_.count(key)) continue;
    entry.attributes = withRecordedAttributes(key, entry.attributes);
    kept.push_back(std::move(entry));
  }
  *entries = std::move(kept);
  return true;
}

FileHandle PreviewFiles::CreateFileA(const std::string& path, DWORD access, DWORD share, DWORD flags) {
  if (flags & ~kHarmlessFlags) return fail(static_cast<DWORD>(ERROR_ACCESS_DENIED_)), FileHandle{};
  if (const DWORD error = goneError(path)) return fail(error), FileHandle{};
  // A folder is opened for deletion only to be removed once empty; the real
  // handle asks for no deletion (the system would not list a folder while one
  // that does is open, and the preview must still read it), once it is known
  // that nobody holds the folder against it.
  const DWORD attributes = (access & DELETE_) ? real_.GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES_;
  const bool folder = attributes != INVALID_FILE_ATTRIBUTES_ && (attributes & FILE_ATTRIBUTE_DIRECTORY_);
  if (folder) {
    if (const DWORD error = heldError(path, true)) return fail(error), FileHandle{};
    access &= ~DELETE_;
  }
  FileHandle file = real_.CreateFileA(path, access, share, flags);
  if (!file) return failFromReal(), FileHandle{};
  // A handle that shares little answers the clean's question (is any other
  // open?) by opening at all; kept, it would then look like another program's
  // to the preview's own probes (othersUse). So it is exchanged for one that
  // shares everything.
  if (share != kShareReadWriteDelete) {
    real_.CloseHandle(file);
    file = real_.CreateFileA(path, access, kShareReadWriteDelete, flags);
    if (!file) return failFromReal(), FileHandle{};
  }
  open_[file] = Open{path};
  return file;
}

FileHandle PreviewFiles::ReOpenFile(FileHandle file, DWORD access, DWORD /*share*/, DWORD flags) {
  if (flags & ~kHarmlessFlags) return fail(static_cast<DWORD>(ERROR_ACCESS_DENIED_)), FileHandle{};
  const auto open = open_.find(file);
  if (open == open_.end()) return fail(static_cast<DWORD>(ERROR_INVALID_HANDLE_)), FileHandle{};
  const std::string path = open->second.path;
  // As CreateFileA does: a folder reopened for deletion asks the system for
  // none, once it is known that nobody holds the folder against it.
  const DWORD attributes = (access & DELETE_) ? real_.GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES_;
  if (attributes != INVALID_FILE_ATTRIBUTES_ && (attributes & FILE_ATTRIBUTE_DIRECTORY_)) {
    if (const DWORD error = heldError(path, true)) return fail(error), FileHandle{};
    access &= ~DELETE_;
  }
  const FileHandle reopened = real_.ReOpenFile(file, access, kShareReadWriteDelete, flags);
  if (!reopened) return failFromReal(), FileHandle{};
  open_[reopened] = Open{path};
  return reopened;
}

bool PreviewFiles::FindFirstFileA(const std::string& path, DirEntry* entry) {
  if (const DWORD error = goneError(path)) return fail(error);
  if (!real_.FindFirstFileA(path, entry)) return failFromReal();
  entry->attributes = withRecordedAttributes(pathKey(path), entry->attributes);
  return true;
}

bool PreviewFiles::GetFinalPathNameByHandleW(FileHandle file, std::wstring* path) {
  if (real_.GetFinalPathNameByHandleW(file, path)) return true;
  return failFromReal();
}

BOOL PreviewFiles::GetFileInformationByHandle(FileHandle file, FileInformation* information) {
  if (!real_.GetFileInformationByHandle(file, information)) return failFromReal();
  const auto open = open_.find(file);
  if (open != open_.end())
    information->attributes = withRecordedAttributes(pathKey(open->second.path), information->attributes);
  return TRUE_;
}

BOOL PreviewFiles::SetFileAttributesByHandle(FileHandle file, DWORD attributes) {
  const auto open = open_.find(file);
  if (open == open_.end()) return fail(static_cast<DWORD>(ERROR_INVALID_HANDLE_));
  recordAttributes(open->second.path, attributes);
  return TRUE_;
}

BOOL PreviewFiles::SetFileDispositionByHandle(FileHandle file, BOOL deleteFile) {
  const auto open = open_.find(file);
  if (open == open_.end()) return fail(static_cast<DWORD>(ERROR_INVALID_HANDLE_));
  bool goes = deleteFile != 0;
  if (deleteFile) {
    const DWORD attributes = GetFileAttributesA(open->second.path);
    if (attributes == INVALID_FILE_ATTRIBUTES_) return FALSE_;
    if (attributes & FILE_ATTRIBUTE_READONLY_) return fail(static_cast<DWORD>(ERROR_ACCESS_DENIED_));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY_) {
      std::vector<DirEntry> entries;
      if (ListFolder(open->second.path, &entries) && !entries.empty()) return fail(ERROR_DIR_NOT_EMPTY_);
    } else if (!systemTakesDisposition(file, 0)) {
      return failFromReal();  // mapped into another program's memory, say
    } else if (othersUse(open->second.path)) {
      // Open elsewhere, it would stay until the other handle goes.
      goes = false;
    }
  }
  open->second.deleteOnClose = goes;
  return TRUE_;
}

bool PreviewFiles::systemTakesDisposition(FileHandle file, DWORD flags) {
  // A file still read-only on disk, whose mark the clean would have taken off
  // first, cannot be asked: the real system would refuse it for that alone.
  const auto open = open_.find(file);
  const bool honoursReadOnly = flags == 0 || !(flags & FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE_);
  if (honoursReadOnly && open != open_.end()) {
    const DWORD onDisk = real_.GetFileAttributesA(open->second.path);
    if (onDisk != INVALID_FILE_ATTRIBUTES_ && (onDisk & FILE_ATTRIBUTE_READONLY_)) return true;
  }
  const std::lock_guard<std::mutex> probing(previewProbeLock());
  const bool taken = flags == 0 ? real_.SetFileDispositionByHandle(file, TRUE_) != 0
                                : real_.SetFileDispositionExByHandle(file, flags) != 0;
  if (!taken) return false;
  // Taken back at once, on the handle that set it: the file stays. Should the
  // system refuse that (it never has), the disposition is cleared the other way.
  if (!real_.SetFileDispositionByHandle(file, FALSE_)) real_.SetFileDispositionExByHandle(file, 0);
  return true;
}

BOOL PreviewFiles::SetFileDispositionExByHandle(FileHandle file, DWORD flags) {
  const auto open = open_.find(file);
  if (open == open_.end()) return fail(static_cast<DWORD>(ERROR_INVALID_HANDLE_));
  // Whether the system knows the call at all, asked with no flag: that keeps the entry.
  if (!real_.SetFileDispositionExByHandle(file, 0)) return failFromReal();
  bool goes = (flags & FILE_DISPOSITION_FLAG_DELETE_) != 0;
  if (goes) {
    const DWORD attributes = GetFileAttributesA(open->second.path);
    if (attributes == INVALID_FILE_ATTRIBUTES_) return FALSE_;
    if ((attributes & FILE_ATTRIBUTE_READONLY_) && !(flags & FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE_))
      return fail(static_cast<DWORD>(ERROR_ACCESS_DENIED_));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY_) {
      std::vector<DirEntry> entries;
      if (ListFolder(open->second.path, &entries) && !entries.empty()) return fail(ERROR_DIR_NOT_EMPTY_);
    } else if (!systemTakesDisposition(file, flags)) {
      return failFromReal();  // mapped into another program's memory, say
    } else if (!(flags & FILE_DISPOSITION_FLAG_POSIX_SEMANTICS_) && othersUse(open->second.path)) {
      goes = false;  // as with the plain disposition: it stays until the other handle goes
    }
  }
  open->second.deleteOnClose = goes;
  return TRUE_;
}

BOOL PreviewFiles::CloseHandle(FileHandle file) {
  const auto open = open_.find(file);
  if (open != open_.end()) {
    if (open->second.deleteOnClose) recordGone(open->second.path);
    open_.erase(open);
  }
  if (real_.CloseHandle(file)) return TRUE_;
  return failFromReal();
}

HRESULT PreviewFiles::SHGetKnownFolderPath(KnownFolder folder, std::wstring* path) {
  return real_.ReadKnownFolderPath(folder, path);
}

HRESULT PreviewFiles::ReadKnownFolderPath(KnownFolder folder, std::wstring* path) {
  return real_.ReadKnownFolderPath(folder, path);
}

}  // namespace tv

#include "cleaners/whole_folder.h"

#include <optional>

#include "cleaners/status_list.h"
#include "platform/failure_report.h"
#include "platform/toolkit/window.h"

namespace tv {
namespace {

constexpr DWORD kFolderAccess = FILE_READ_ATTRIBUTES_ | FILE_WRITE_ATTRIBUTES_;
constexpr DWORD kArchive = FILE_ATTRIBUTE_ARCHIVE_;
constexpr DWORD kPosixDeletion = FILE_DISPOSITION_FLAG_DELETE_ | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS_ |
                                 FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE_;

// Deeper than any store a browser makes; a tree deeper still is left, named.
constexpr int kDeepest = 64;

bool refusesPosixDeletion(DWORD error) { return error == ERROR_INVALID_PARAMETER_ || error == ERROR_NOT_SUPPORTED_; }

std::wstring entryPath(const std::wstring& folder, const std::wstring& name) { return folder + L"\\" + name; }

}  // namespace

WholeFolderRemoval::WholeFolderRemoval(CleanerContext& context)
    : context_(context),
      files_(context.platform.files),
      text_(context.platform.text),
      protected_(protectedFolders(context.platform, TraceFolder::None)) {}

bool WholeFolderRemoval::leave(const std::wstring& path, const std::wstring& why) {
  context_.platform.databases.leftAlone(path + L" (" + why + L")");
  return false;
}

bool WholeFolderRemoval::isGone(const std::wstring& path) {
  DirEntry entry;
  return !files_.FindFirstFileA(text_.ToAnsi(path), &entry) &&
         files_.GetLastError() == static_cast<DWORD>(ERROR_FILE_NOT_FOUND_);
}

bool WholeFolderRemoval::remove(const ComposedFolder& parent, const std::wstring& name) {
  const std::wstring path = entryPath(parent.path, name);
  const std::optional<ComposedFolder> folder = composedFolder(context_.platform, parent.path, {name});
  // A folder of its own, no link, in the very folder that was checked.
  if (!folder || !folder->final.starts_with(parent.final + L"\\"))
    return leave(path, L"not a folder of its own: a link, or out of reach");
  if (isProtectedFolder(folder->final, protected_)) return leave(path, L"a folder Tolvane keeps");
  ScopedFileHandle handle(
      files_, files_.CreateFileA(text_.ToAnsi(folder->path), kFolderAccess, kShareReadWriteDelete, kOpenEntryItself));
  const std::optional<std::wstring> final = handle ? finalPathOf(files_, handle.get()) : std::nullopt;
  if (!final || *final != folder->final) return leave(path, L"not the folder that was checked");
  if (!files_.SetFileAttributesByHandle(handle.get(), kArchive))
    reportIgnoredFailure("SetFileInformationByHandle(FileBasicInfo)", files_.GetLastError(), *final);
  if (!empty(folder->path, folder->final, 0) || !removeEmptied(folder->path, handle))
    return leave(folder->path, L"not all it holds could be erased");
  handle.close();
  if (!isGone(folder->path)) return leave(folder->path, L"not all it holds could be erased");
  addStatusLine(context_.status, L"-->" + folder->path);
  return true;
}

// Every entry of the folder at `path`, which really is `final`, goes; false
// when one stays.
bool WholeFolderRemoval::empty(const std::wstring& path, const std::wstring& final, int depth) {
  if (depth > kDeepest) return false;
  std::vector<DirEntry> entries;
  if (!files_.ListFolder(text_.ToAnsi(path), &entries)) return false;
  bool all = true;
  for (const DirEntry& entry : entries) {
    if (tk::Window* window = context_.File1.window()) window->keepAlive();
    all = removeEntry(path, final, entry, depth) && all;
  }
  return all;
}

bool WholeFolderRemoval::removeEntry(const std::wstring& folder, const std::wstring& folderFinal, const DirEntry& entry,
                                     int depth) {
  const std::wstring name = text_.FromAnsi(entry.name);
  if (!isPlainName(name) || name == L"." || name == L"..") return false;
  const std::wstring path = entryPath(folder, name);
  const std::string ansi = text_.ToAnsi(path);
  if (text_.FromAnsi(ansi) != path) return false;  // a name the code page cannot hold reaches another entry, or none
  const bool subFolder =
      (entry.attributes & FILE_ATTRIBUTE_DIRECTORY_) && !(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT_);
  // A folder is listed through a handle that asks for no deletion; a file
  // or a link is opened to go.
  ScopedFileHandle handle(files_,
                          files_.CreateFileA(openingPath(ansi, name), subFolder ? kFolderAccess : kRemovalAccess,
                                             kShareReadWriteDelete, kOpenEntryItself));
  if (!handle) return false;
  // Really this entry of this folder: not what a link Wine follows leads to.
  const std::optional<std::wstring> final = finalPathOf(files_, handle.get());
  if (!final || *final != entryPath(folderFinal, name)) return false;
  FileInformation information;
  if (!files_.GetFileInformationByHandle(handle.get(), &information)) return false;
  const bool isLink = (information.attributes & FILE_ATTRIBUTE_REPARSE_POINT_) != 0;
  const bool isFolder = (information.attributes & FILE_ATTRIBUTE_DIRECTORY_) && !isLink;
  if (isFolder != subFolder) return false;  // changed since it was listed
  if (!isFolder) return removeFile(path, std::move(handle), information);
  if (!files_.SetFileAttributesByHandle(handle.get(), kArchive))
    reportIgnoredFailure("SetFileInformationByHandle(FileBasicInfo)", files_.GetLastError(), *final);
  if (!empty(path, *final, depth + 1) || !removeEmptied(path, handle)) return false;
  handle.close();
  return isGone(path);
}

// A file, or a link opened as itself, goes through its handle; a line once gone.
bool WholeFolderRemoval::removeFile(const std::wstring& path, ScopedFileHandle file,
                                    const FileInformation& information) {
  const bool isLink = (information.attributes & FILE_ATTRIBUTE_REPARSE_POINT_) != 0;
  const bool readOnly = (information.attributes & FILE_ATTRIBUTE_READONLY_) != 0;
  // Another name of the file shares its attributes: one that would need them
  // changed to go stays.
  const bool otherNames = information.numberOfLinks > 1;
  if (readOnly && otherNames && !isLink) return false;
  if (!context_.posixDeleteRefused) {
    if (files_.SetFileDispositionExByHandle(file.get(), kPosixDeletion)) {
      file.close();
      addStatusLine(context_.status, L"-->" + path);
      return true;
    }
    const DWORD error = files_.GetLastError();
    if (!refusesPosixDeletion(error)) {
      reportIgnoredFailure("SetFileInformationByHandle(FileDispositionInfoEx)", error, path);
      return false;
    }
    context_.posixDeleteRefused = true;
  }
  if (!isLink && !otherNames && information.attributes != kArchive &&
      !files_.SetFileAttributesByHandle(file.get(), kArchive))
    reportIgnoredFailure("SetFileInformationByHandle(FileBasicInfo)", files_.GetLastError(), path);
  if (!files_.SetFileDispositionByHandle(file.get(), 1)) {
    reportIgnoredFailure("SetFileInformationByHandle(FileDispositionInfo)", files_.GetLastError(), path);
    return false;
  }
  file.close();
  // Set to go as the last handle closes: gone only if no other program holds it.
  if (!isGone(path)) return false;
  addStatusLine(context_.status, L"-->" + path);
  return true;
}

// The emptied folder goes through a handle reopened from the walk's own,
// never by its path.
bool WholeFolderRemoval::removeEmptied(const std::wstring& path, const ScopedFileHandle& folder) {
  ScopedFileHandle removal(files_, files_.ReOpenFile(folder.get(), DELETE_ | FILE_READ_ATTRIBUTES_,
                                                     kShareReadWriteDelete, kOpenEntryItself));
  if (!removal) return false;
  if (files_.SetFileDispositionByHandle(removal.get(), 1)) return true;
  reportIgnoredFailure("RemoveDirectory", files_.GetLastError(), path);
  return false;
}

}  // namespace tv

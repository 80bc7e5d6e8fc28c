#include "cleaners/clear_d.h"

#include <optional>
#include <unordered_set>
#include <vector>

#include "cleaners/composed_folder.h"
#include "cleaners/folder_safety.h"
#include "cleaners/status_list.h"
#include "platform/ascii_case.h"
#include "platform/failure_report.h"
#include "platform/toolkit/window.h"

namespace tv {
namespace {

// Entries are opened as they are (kOpenEntryItself), never through a link,
// and shared with everyone: a file another program holds without sharing
// deletion refuses us.
constexpr DWORD kFolderAccess = FILE_READ_ATTRIBUTES_ | FILE_WRITE_ATTRIBUTES_;

// Every file and folder emptied gets the archive attribute alone, so that a
// read-only file can be deleted and a read-only folder removed.
constexpr DWORD kArchive = FILE_ATTRIBUTE_ARCHIVE_;

// Where the system has it (Windows 10 and later), a file is deleted with POSIX
// semantics, read-only or not: its name goes as the handle closes, even while
// another program keeps it open, and no attribute needs changing first.
constexpr DWORD kPosixDeletion = FILE_DISPOSITION_FLAG_DELETE_ | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS_ |
                                 FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE_;

// The answers of a system (or a file system) that does not know that deletion.
bool refusesPosixDeletion(DWORD error) { return error == ERROR_INVALID_PARAMETER_ || error == ERROR_NOT_SUPPORTED_; }

// What became of a file the walk tried to delete.
enum class Deletion {
  Kept,  // not opened as itself, not the file listed, or refused
  Gone,  // its name went as the walk's handle closed (POSIX deletion)
  // Set to go as the last handle on it closes: another program may still hold
  // it, and even once all are closed the system may fail to remove it (a
  // folder that refuses). Only the folder read again tells.
  Pending,
};

// The path of an entry named `name` in the folder whose final path is `folder`.
std::wstring finalPathIn(const std::wstring& folder, const std::wstring& name) { return folder + L"\\" + name; }

struct SubFolder {
  std::wstring path, name;
  DWORD attributes;  // as listed
};

// A sub-folder emptied, held open until it is removed: through this handle,
// whatever lies at its path by then.
struct EmptiedFolder {
  ScopedFileHandle handle;
  std::string path;
};

// The folder to empty, opened and checked.
struct CheckedFolder {
  std::wstring path;  // as the walk names it, without a trailing backslash
  ScopedFileHandle handle;
  std::wstring final;
};

class FolderWalk {
 public:
  FolderWalk(CleanerContext& context, SubFolders subFolders, const ProtectedFolders& protectedFolders)
      : context_(context),
        files_(context.platform.files),
        text_(context.platform.text),
        subFolders_(subFolders),
        protected_(protectedFolders) {}

  // Empties `folder` (with its trailing backslash), which is open as `handle`
  // and really is `final`.
  void empty(const std::wstring& folder, FileHandle handle, const std::wstring& final) {
    setArchive(handle, final);
    show(folder);
    deleteFiles(final);
    std::vector<EmptiedFolder> emptied;
    for (const SubFolder& sub : subFolders())
      if (std::optional<EmptiedFolder> walked = emptySubFolder(sub, final)) emptied.push_back(std::move(*walked));
    // The Internet cache's containers stay, whichever cleaner reaches them:
    // the system does not make them again.
    if (subFolders_ == SubFolders::Kept || isInCacheFolder(final, protected_)) return;
    // Removed only once all are emptied; one that keeps something stays.
    for (EmptiedFolder& sub : emptied) remove(sub);
  }

  // Deletes the named files of `folder` (no trailing backslash), which really
  // is `final`: each found as the folder stores it (ASCII case aside), not a
  // folder, a link, hidden or a system file, with a line once gone.
  void deleteNamed(const std::wstring& folder, const std::wstring& final, const std::vector<std::wstring>& names) {
    std::vector<std::wstring> pending;
    for (const std::wstring& wanted : names) {
      DirEntry entry;
      if (!isPlainName(wanted) || !files_.FindFirstFileA(text_.ToAnsi(folder + L"\\" + wanted), &entry)) continue;
      const std::wstring name = text_.FromAnsi(entry.name);
      constexpr DWORD kNotOurs =
          FILE_ATTRIBUTE_DIRECTORY_ | FILE_ATTRIBUTE_REPARSE_POINT_ | FILE_ATTRIBUTE_HIDDEN_ | FILE_ATTRIBUTE_SYSTEM_;
      if (lowerAscii(name) != lowerAscii(wanted) || (entry.attributes & kNotOurs)) continue;
      switch (deleteFile(folder + L"\\" + name, name, entry.attributes, final)) {
        case Deletion::Gone: addStatusLine(context_.status, L"-->" + folder + L"\\" + name); break;
        case Deletion::Pending: pending.push_back(name); break;
        case Deletion::Kept: break;
      }
    }
    // A few names, each asked for apart: the folder itself is not one being emptied.
    for (const std::wstring& name : pending) {
      DirEntry entry;
      if (!files_.FindFirstFileA(text_.ToAnsi(folder + L"\\" + name), &entry) &&
          files_.GetLastError() == static_cast<DWORD>(ERROR_FILE_NOT_FOUND_))
        addStatusLine(context_.status, L"-->" + folder + L"\\" + name);
    }
  }

  // Both lists on `folder`, which is read from the system once for the two
  // of them. The directory list's Change moves the file list with it; when
  // its path stays the same, the file list is set here.
  void show(const std::wstring& folder) {
    keepWindowAlive();
    tk::Window* window = context_.File1.window();
    const std::wstring path = folder.substr(0, folder.size() - 1);  // as the lists spell it
    std::vector<tk::FolderEntry> entries;
    if (window && window->listFolder() && window->listFolder()(path, &entries))
      window->holdListing(path, std::move(entries));
    const std::wstring before = context_.Dir1.path();
    context_.Dir1.setPath(folder);
    if (context_.Dir1.path() == before) context_.File1.setPath(folder);
    if (window) window->dropListing();
  }

 private:
  void deleteFiles(const std::wstring& folderFinal) {
    tk::FileListBox& list = context_.File1;
    // The list keeps what it read while its files go.
    const std::wstring folder = list.path();
    std::vector<std::wstring> pending;
    for (int i = 0, count = list.listCount(); i < count; ++i) {
      const std::wstring& name = list.item(i);
      switch (deleteFile(folder + L"\\" + name, name, list.attributes(i), folderFinal)) {
        case Deletion::Gone: addStatusLine(context_.status, L"-->" + folder + L"\\" + name); break;
        case Deletion::Pending: pending.push_back(name); break;
        case Deletion::Kept: break;
      }
      keepWindowAlive();
    }
    if (pending.empty()) return;
    // Reported only once gone: the folder is read again, once, and a file that
    // another program still holds open, or that the system failed to remove as
    // the last handle closed, is still there. (Asking for each name apart would
    // make the system search the whole folder for every one; read again, the
    // folder holds only what stayed.)
    std::unordered_set<std::wstring> left;
    if (!readAgain(folder, &left)) return;  // not known gone: no line
    for (const std::wstring& name : pending)
      if (!left.count(name)) addStatusLine(context_.status, L"-->" + folder + L"\\" + name);
  }

  // The names the folder holds now; false when it cannot be read (a listing
  // that failed tells nothing of what went).
  bool readAgain(const std::wstring& folder, std::unordered_set<std::wstring>* names) {
    tk::Window* window = context_.File1.window();
    if (window == nullptr || !window->listFolder()) {
      tk::FileListBox& list = context_.File1;
      list.refresh();
      for (int i = 0, count = list.listCount(); i < count; ++i) names->insert(list.item(i));
      return true;
    }
    std::vector<tk::FolderEntry> entries;
    if (!window->listFolder()(folder, &entries)) return false;
    for (const tk::FolderEntry& entry : entries) names->insert(entry.name);
    return true;
  }

  // A folder of many files that all stay writes no line for a long while.
  void keepWindowAlive() {
    if (tk::Window* window = context_.File1.window()) window->keepAlive();
  }

  Deletion deleteFile(const std::wstring& path, const std::wstring& name, DWORD listed,
                      const std::wstring& folderFinal) {
    if (!isPlainName(name)) return Deletion::Kept;
    const std::string ansi = text_.ToAnsi(path);
    // A name the code page cannot hold would reach another file, or none.
    if (text_.FromAnsi(ansi) != path) return Deletion::Kept;
    ScopedFileHandle file(
        files_, files_.CreateFileA(openingPath(ansi, name), kRemovalAccess, kShareReadWriteDelete, kOpenEntryItself));
    if (!file) return Deletion::Kept;  // in use, gone, or not ours to delete
    // Wine shows a link to a file as that file: only a file that really lies in
    // this folder is deleted, and through the handle that was checked.
    const std::optional<std::wstring> final = finalPathOf(files_, file.get());
    if (!final || *final != finalPathIn(folderFinal, name)) return Deletion::Kept;
    // A file with other names shares its attributes with them: a read-only one
    // goes only where that needs no change, so a read-only file elsewhere
    // stays read-only. (Asked only here: the question costs.)
    const bool readOnly = (listed & FILE_ATTRIBUTE_READONLY_) != 0;
    if (!context_.posixDeleteRefused) {
      if (readOnly && hasOtherNames(file.get())) return Deletion::Kept;
      if (files_.SetFileDispositionExByHandle(file.get(), kPosixDeletion)) return Deletion::Gone;
      const DWORD error = files_.GetLastError();
      if (!refusesPosixDeletion(error)) {
        reportIgnoredFailure("SetFileInformationByHandle(FileDispositionInfoEx)", error, *final);
        return Deletion::Kept;
      }
      context_.posixDeleteRefused = true;  // and this file goes the other way
    }
    if (listed != kArchive) {
      const bool otherNames = hasOtherNames(file.get());
      if (otherNames && readOnly) return Deletion::Kept;
      // Tried even so when the attributes will not change: the deletion may still go.
      if (!otherNames) setArchive(file.get(), *final);
    }
    if (files_.SetFileDispositionByHandle(file.get(), 1)) return Deletion::Pending;
    reportIgnoredFailure("SetFileInformationByHandle(FileDispositionInfo)", files_.GetLastError(), *final);
    return Deletion::Kept;
  }

  bool hasOtherNames(FileHandle file) {
    FileInformation info;
    return !files_.GetFileInformationByHandle(file, &info) || info.numberOfLinks > 1;
  }

  // The attributes go to the archive mark alone; a failure is passed over
  // (the deletion is tried all the same) but reported.
  void setArchive(FileHandle entry, const std::wstring& final) {
    if (!files_.SetFileAttributesByHandle(entry, kArchive))
      reportIgnoredFailure("SetFileInformationByHandle(FileBasicInfo)", files_.GetLastError(), final);
  }

  std::vector<SubFolder> subFolders() const {
    const tk::DirListBox& list = context_.Dir1;
    // Each line is the list's path, a backslash (none after a drive root) and the name.
    const std::size_t nameAt = list.path().size() + (list.path().ends_with(L'\\') ? 0 : 1);
    std::vector<SubFolder> folders;
    folders.reserve(static_cast<std::size_t>(list.listCount()));
    for (int i = 0, count = list.listCount(); i < count; ++i)
      folders.push_back({list.item(i), list.item(i).substr(nameAt), list.attributes(i)});
    return folders;
  }

  // Walks the sub-folder when it really is the folder listed.
  std::optional<EmptiedFolder> emptySubFolder(const SubFolder& sub, const std::wstring& parentFinal) {
    if (sub.attributes & FILE_ATTRIBUTE_REPARSE_POINT_) return std::nullopt;  // a link: neither followed nor removed
    if (!isPlainName(sub.name)) return std::nullopt;
    EmptiedFolder folder{ScopedFileHandle(files_), text_.ToAnsi(sub.path)};
    if (text_.FromAnsi(folder.path) != sub.path) return std::nullopt;
    folder.handle = ScopedFileHandle(
        files_, files_.CreateFileA(folder.path, kFolderAccess, kShareReadWriteDelete, kOpenEntryItself));
    if (!folder.handle) return std::nullopt;
    // Still the folder that was listed, not a link put in its place since.
    const std::optional<std::wstring> final = finalPathOf(files_, folder.handle.get());
    if (!final || *final != finalPathIn(parentFinal, sub.name)) return std::nullopt;
    FileInformation opened;
    if (!files_.GetFileInformationByHandle(folder.handle.get(), &opened) ||
        (opened.attributes & FILE_ATTRIBUTE_REPARSE_POINT_))
      return std::nullopt;
    empty(sub.path + L"\\", folder.handle.get(), *final);
    return folder;
  }

  // Removes an emptied sub-folder through a handle reopened from the walk's
  // own, never by its path: a link put in its place since is not what goes.
  // (The walk's handle does not ask for deletion itself: the system's folder
  // listing does not share with a handle that does.)
  void remove(const EmptiedFolder& sub) {
    ScopedFileHandle folder(files_, files_.ReOpenFile(sub.handle.get(), DELETE_ | FILE_READ_ATTRIBUTES_,
                                                      kShareReadWriteDelete, kOpenEntryItself));
    if (!folder) return;
    // One that still holds something (hidden, held, a link) stays, as it should: reported all the same.
    if (!files_.SetFileDispositionByHandle(folder.get(), 1))
      reportIgnoredFailure("RemoveDirectory", files_.GetLastError(), text_.FromAnsi(sub.path));
  }

  CleanerContext& context_;
  Files& files_;
  Text& text_;
  SubFolders subFolders_;
  const ProtectedFolders& protected_;
};

// The folder a path names, when it may be emptied: a full path the code page
// holds exactly, read as the system reads it, of a real folder (its last name
// no link, checked as a sub-folder is: its final path is its parent's final
// path and its own name) that is not protected. A folder reached below one
// the system names must also really be `expectedFinal`.
std::optional<CheckedFolder> openFolderToEmpty(CleanerContext& context, const std::wstring& given,
                                               const ProtectedFolders& protectedFolders,
                                               const std::optional<std::wstring>& expectedFinal = std::nullopt) {
  Files& files = context.platform.files;
  Text& text = context.platform.text;
  if (text.FromAnsi(text.ToAnsi(given)) != given) return std::nullopt;
  const std::optional<FolderSpelling> spelling = spellingOf(given);
  if (!spelling) return std::nullopt;
  // The entry as its folder stores it: the attributes of a link itself, the long name for a short one.
  DirEntry entry;
  if (!files.FindFirstFileA(text.ToAnsi(spelling->path()), &entry)) return std::nullopt;
  const std::wstring name = text.FromAnsi(entry.name);
  if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY_) || (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT_) ||
      !isPlainName(name))
    return std::nullopt;

  ScopedFileHandle parent(files, files.CreateFileA(text.ToAnsi(spelling->parent), FILE_READ_ATTRIBUTES_,
                                                   kShareReadWriteDelete, FILE_FLAG_BACKUP_SEMANTICS_));
  const std::optional<std::wstring> parentFinal = parent ? finalPathOf(files, parent.get()) : std::nullopt;
  if (!parentFinal) return std::nullopt;
  CheckedFolder folder{FolderSpelling{spelling->parent, name}.path(), ScopedFileHandle(files), L""};
  const std::string ansi = text.ToAnsi(folder.path);
  if (text.FromAnsi(ansi) != folder.path) return std::nullopt;
  folder.handle =
      ScopedFileHandle(files, files.CreateFileA(ansi, kFolderAccess, kShareReadWriteDelete, kOpenEntryItself));
  const std::optional<std::wstring> final = folder.handle ? finalPathOf(files, folder.handle.get()) : std::nullopt;
  if (!final || *final != finalPathIn(*parentFinal, name)) return std::nullopt;
  if (expectedFinal && *final != *expectedFinal) return std::nullopt;
  if (isProtectedFolder(*final, protectedFolders)) return std::nullopt;
  folder.final = *final;
  return folder;
}

void emptyChecked(CleanerContext& context, CheckedFolder& checked, SubFolders subFolders,
                  const ProtectedFolders& protectedFolders) {
  FolderWalk walk(context, subFolders, protectedFolders);
  walk.empty(checked.path + L"\\", checked.handle.get(), checked.final);
  // Afterwards both lists show the folder that was given.
  walk.show(checked.path + L"\\");
}

TraceFolder traceOf(KnownFolder folder) {
  switch (folder) {
    case KnownFolder::Recent: return TraceFolder::Recent;
    case KnownFolder::History: return TraceFolder::History;
    case KnownFolder::InternetCache: return TraceFolder::InternetCache;
    case KnownFolder::Cookies: return TraceFolder::Cookies;
    default: return TraceFolder::None;
  }
}

}  // namespace

void clearFolder(CleanerContext& context, const std::wstring& folder, SubFolders subFolders, TraceFolder trace) {
  const ProtectedFolders protectedFolders = tv::protectedFolders(context.platform, trace);
  std::optional<CheckedFolder> checked = openFolderToEmpty(context, folder, protectedFolders);
  if (checked) emptyChecked(context, *checked, subFolders, protectedFolders);
}

void ClearD(CleanerContext& context, const std::wstring& folder) { clearFolder(context, folder, SubFolders::Removed); }

void clearShellFolder(CleanerContext& context, const wchar_t* name, KnownFolder fallback, SubFolders subFolders) {
  std::wstring folder = context.registryValues.GetRegPath(
      HKEY_CURRENT_USER_, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", name, L"");
  // Newer systems keep no value there until something asks: the shell names the folder then.
  if (folder.empty() && context.platform.files.SHGetKnownFolderPath(fallback, &folder) != 0) folder.clear();
  clearFolder(context, folder, subFolders, traceOf(fallback));
}

void clearFolderBelow(CleanerContext& context, KnownFolder base, std::initializer_list<const wchar_t*> names,
                      SubFolders subFolders) {
  std::wstring basePath;
  if (context.platform.files.SHGetKnownFolderPath(base, &basePath) != 0 || basePath.empty()) return;
  const std::optional<ComposedFolder> composed =
      composedFolder(context.platform, basePath, std::vector<std::wstring>(names.begin(), names.end()));
  if (composed) clearComposedFolder(context, *composed, subFolders);
}

void clearFolderBelow(CleanerContext& context, const ComposedFolder& base, const std::vector<std::wstring>& names,
                      SubFolders subFolders) {
  if (const std::optional<ComposedFolder> folder = composedFolder(context.platform, base.path, names))
    clearComposedFolder(context, *folder, subFolders);
}

void deleteFilesIn(CleanerContext& context, const ComposedFolder& folder, const std::vector<std::wstring>& names) {
  const ProtectedFolders protectedFolders = tv::protectedFolders(context.platform, TraceFolder::None);
  std::optional<CheckedFolder> checked = openFolderToEmpty(context, folder.path, protectedFolders, folder.final);
  if (!checked) return;
  FolderWalk walk(context, SubFolders::Kept, protectedFolders);
  walk.deleteNamed(checked->path, checked->final, names);
}

void clearComposedFolder(CleanerContext& context, const ComposedFolder& folder, SubFolders subFolders) {
  const ProtectedFolders protectedFolders = tv::protectedFolders(context.platform, TraceFolder::None);
  std::optional<CheckedFolder> checked = openFolderToEmpty(context, folder.path, protectedFolders, folder.final);
  if (checked) emptyChecked(context, *checked, subFolders, protectedFolders);
}

void connectFolderLists(tk::DirListBox& Dir1, tk::FileListBox& File1) {
  Dir1.onChange = [&Dir1, &File1] { File1.setPath(Dir1.path()); };
}

}  // namespace tv

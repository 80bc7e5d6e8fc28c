#include "cleaners/clear_d.h"

#include <optional>
#include <unordered_set>
#include <vector>

#include "cleaners/folder_safety.h"
#include "cleaners/status_list.h"

namespace tv {
namespace {

// Entries are opened as they are, never through a link, and shared with
// everyone: a file another program holds without sharing deletion refuses us.
constexpr DWORD kOpenAsItIs = FILE_FLAG_OPEN_REPARSE_POINT_ | FILE_FLAG_BACKUP_SEMANTICS_;
constexpr DWORD kShareAll = FILE_SHARE_READ_ | FILE_SHARE_WRITE_ | FILE_SHARE_DELETE_;
constexpr DWORD kFolderAccess = FILE_READ_ATTRIBUTES_ | FILE_WRITE_ATTRIBUTES_;
constexpr DWORD kFileAccess = DELETE_ | FILE_READ_ATTRIBUTES_ | FILE_WRITE_ATTRIBUTES_;

// Every file and folder emptied gets the archive attribute alone, so that a
// read-only file can be deleted and a read-only folder removed.
constexpr DWORD kArchive = FILE_ATTRIBUTE_ARCHIVE_;

std::wstring withSeparator(std::wstring path) {
  if (path.back() != L'\\') path += L'\\';
  return path;
}

// "X:\..." or "\\server\share\...", with something after the root.
bool isFullPath(const std::wstring& path) {
  const bool drive = path.size() > 3 && path[1] == L':' && path[2] == L'\\';
  const bool share = path.size() > 2 && path[0] == L'\\' && path[1] == L'\\';
  return drive || share;
}

// A name a listing gave names one entry of its folder only when it is not
// empty and holds no separator: a host may list names such as "\" or "a\b",
// which in a path would name the folder itself or an entry of another folder.
bool isPlainName(const std::wstring& name) { return !name.empty() && name.find_first_of(L"\\/") == std::wstring::npos; }

struct SubFolder {
  std::wstring path, name;
  DWORD attributes;  // as listed
};

class FolderWalk {
 public:
  explicit FolderWalk(CleanerContext& context)
      : context_(context), files_(context.platform.files), text_(context.platform.text) {}

  // Empties `folder` (with its trailing backslash), which is open as `handle`
  // and really is `final`.
  void empty(const std::wstring& folder, FileHandle handle, const std::string& final) {
    files_.SetFileAttributesByHandle(handle, kArchive);
    show(folder);
    deleteFiles(final);
    std::vector<std::wstring> emptied;
    for (const SubFolder& sub : subFolders())
      if (emptySubFolder(sub, final)) emptied.push_back(sub.path);
    // Removed only once all are emptied; one that keeps something stays.
    for (const std::wstring& path : emptied) files_.RemoveDirectoryA(text_.ToAnsi(path));
  }

  // Both lists on `folder`. The directory list's Change moves the file list
  // with it; when its path stays the same, the file list is read afresh here.
  void show(const std::wstring& folder) {
    const std::wstring before = context_.Dir1.path();
    context_.Dir1.setPath(folder);
    if (context_.Dir1.path() == before) context_.File1.setPath(folder);
  }

 private:
  void deleteFiles(const std::string& folderFinal) {
    tk::FileListBox& list = context_.File1;
    // The list keeps what it read while its files go.
    const std::wstring folder = list.path();
    std::vector<std::wstring> deleted;
    for (int i = 0, count = list.listCount(); i < count; ++i)
      if (deleteFile(folder + L"\\" + list.item(i), list.item(i), list.attributes(i), folderFinal))
        deleted.push_back(list.item(i));
    if (deleted.empty()) return;
    // Reported only once gone: the folder is read again, once, and a file that
    // another program still holds open is still there. (Asking for each name
    // apart would make the system search the whole folder for every one.)
    list.refresh();
    std::unordered_set<std::wstring> left;
    for (int i = 0, count = list.listCount(); i < count; ++i) left.insert(list.item(i));
    for (const std::wstring& name : deleted)
      if (!left.count(name)) addStatusLine(context_.status, L"-->" + folder + L"\\" + name);
  }

  // True when the file was opened as itself and its deletion set.
  bool deleteFile(const std::wstring& path, const std::wstring& name, DWORD attributes,
                  const std::string& folderFinal) {
    if (!isPlainName(name)) return false;
    const std::string ansi = text_.ToAnsi(path);
    // A name the code page cannot hold would reach another file, or none.
    if (text_.FromAnsi(ansi) != path) return false;
    ScopedFileHandle file(files_, files_.CreateFileA(ansi, kFileAccess, kShareAll, kOpenAsItIs));
    if (!file) return false;  // in use, gone, or not ours to delete
    // Wine shows a link to a file as that file: only a file that really lies in
    // this folder is deleted, and through the handle that was checked.
    const std::optional<std::string> final = finalPathOf(files_, file.get());
    if (!final || !samePath(*final, folderFinal + "\\" + text_.ToAnsi(name))) return false;
    if (attributes != kArchive && !files_.SetFileAttributesByHandle(file.get(), kArchive)) return false;
    return files_.SetFileDispositionByHandle(file.get(), 1) != 0;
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

  // True when the sub-folder was walked and may be removed.
  bool emptySubFolder(const SubFolder& sub, const std::string& parentFinal) {
    if (sub.attributes & FILE_ATTRIBUTE_REPARSE_POINT_) return false;  // a link: neither followed nor removed
    if (!isPlainName(sub.name)) return false;
    const std::wstring& path = sub.path;
    const std::string ansi = text_.ToAnsi(path);
    if (text_.FromAnsi(ansi) != path) return false;
    ScopedFileHandle folder(files_, files_.CreateFileA(ansi, kFolderAccess, kShareAll, kOpenAsItIs));
    if (!folder) return false;
    // Still the folder that was listed, not a link put in its place since.
    const std::optional<std::string> final = finalPathOf(files_, folder.get());
    if (!final || !samePath(*final, parentFinal + "\\" + text_.ToAnsi(sub.name))) return false;
    const DWORD now = files_.GetFileAttributesA(ansi);
    if (now == INVALID_FILE_ATTRIBUTES_ || (now & FILE_ATTRIBUTE_REPARSE_POINT_)) return false;
    empty(path + L"\\", folder.get(), *final);
    return true;
  }

  CleanerContext& context_;
  Files& files_;
  Text& text_;
};

}  // namespace

void ClearD(CleanerContext& context, const std::wstring& folder) {
  if (folder.empty()) return;
  const std::wstring path = withSeparator(folder);
  Files& files = context.platform.files;
  // Asked without its trailing backslash: with one, the system answers for
  // what a link points to instead of the link.
  const std::wstring named = path.substr(0, path.size() - 1);
  // Only a full path names one folder: "C:", "C:x" and "x" depend on the current folder.
  if (!isFullPath(named)) return;
  const std::string ansi = context.platform.text.ToAnsi(named);
  if (context.platform.text.FromAnsi(ansi) != named) return;
  const DWORD attributes = files.GetFileAttributesA(ansi);
  if (attributes == INVALID_FILE_ATTRIBUTES_ || !(attributes & FILE_ATTRIBUTE_DIRECTORY_) ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT_))
    return;
  ScopedFileHandle handle(files, files.CreateFileA(ansi, kFolderAccess, kShareAll, kOpenAsItIs));
  if (!handle) return;
  const std::optional<std::string> final = finalPathOf(files, handle.get());
  if (!final || isProtectedFolder(*final, protectedFolders(files))) return;

  FolderWalk walk(context);
  walk.empty(path, handle.get(), *final);
  // Afterwards both lists show the folder that was given.
  walk.show(path);
}

void clearShellFolder(CleanerContext& context, const wchar_t* name) {
  ClearD(context, context.registry.GetRegString(
                      HKEY_CURRENT_USER_, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                      name, L""));
}

void connectFolderLists(tk::DirListBox& Dir1, tk::FileListBox& File1) {
  Dir1.onChange = [&Dir1, &File1] { File1.setPath(Dir1.path()); };
}

}  // namespace tv

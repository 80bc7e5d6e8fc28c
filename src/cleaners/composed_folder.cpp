/*
 * Walks from a base folder down a list of names, one level per round, and returns the path as
 * spelled together with the final path the system reports for it. Each round finds the entry,
 * opens it and compares its final path with the one left by the round before, so a level is
 * trusted only relative to its parent. checkedFileIn puts a file through much the same steps,
 * starting from the result of composedFolder. A path is opened only if it survives conversion to
 * the code page and back.
 */
#include "cleaners/composed_folder.h"

#include "cleaners/folder_safety.h"
#include "platform/ascii_case.h"

namespace tv {
namespace {

std::wstring finalPathIn(const std::wstring& folder, const std::wstring& name) { return folder + L"\\" + name; }

}  // namespace

// Lets "." and ".." through, so both walks below refuse those two themselves.
bool isPlainName(const std::wstring& name) { return !name.empty() && name.find_first_of(L"\\/") == std::wstring::npos; }

namespace {

// A folder `name` in `parent` that the code page cannot spell: the entry a
// listing gives for it is the name in the code page's bytes, '?' for what it
// lacks (the wildcard FindFirstFileA refuses).
bool folderListedAs(Platform& platform, const std::wstring& parent, const std::wstring& name) {
  const std::string ansi = platform.text.ToAnsi(name);
  std::vector<DirEntry> entries;
  // A parent that cannot be listed counts as not holding the folder, which the caller reports as
  // Missing.
  if (!platform.files.SearchFolder(platform.text.ToAnsi(parent), &entries)) return false;
  for (const DirEntry& entry : entries)
    if (entry.name == ansi && (entry.attributes & FILE_ATTRIBUTE_DIRECTORY_)) return true;
  return false;
}

}  // namespace

std::optional<ComposedFolder> composedFolder(Platform& platform, const std::wstring& base,
                                             const std::vector<std::wstring>& names, FolderRefusal* why) {
  Files& files = platform.files;
  Text& text = platform.text;
  FolderRefusal unasked = FolderRefusal::None;
  FolderRefusal& refusal = why ? *why : unasked;
  refusal = FolderRefusal::None;
  const auto refuse = [&refusal](FolderRefusal reason) -> std::optional<ComposedFolder> {
    refusal = reason;
    return std::nullopt;
  };
  // "C:\" is cut to "C:" here and gets its backslash back below, because "C:" alone means the
  // current folder of that drive.
  ComposedFolder folder{base, L""};
  while (!folder.path.empty() && (folder.path.back() == L'\\' || folder.path.back() == L'/')) folder.path.pop_back();
  const bool driveRoot = folder.path.size() == 2 && isAsciiLetter(folder.path[0]) && folder.path[1] == L':';
  if (driveRoot) folder.path += L'\\';
  if (text.FromAnsi(text.ToAnsi(folder.path)) != folder.path || !(driveRoot || spellingOf(folder.path)))
    return refuse(FolderRefusal::Missing);
  // The base, as the system names it, may itself be a link: where it leads is the base.
  ScopedFileHandle opened(files, files.CreateFileA(text.ToAnsi(folder.path), FILE_READ_ATTRIBUTES_,
                                                   kShareReadWriteDelete, FILE_FLAG_BACKUP_SEMANTICS_));
  std::optional<std::wstring> final = opened ? finalPathOf(files, opened.get()) : std::nullopt;
  if (!final) return refuse(FolderRefusal::Missing);
  for (const std::wstring& wanted : names) {
    if (!isPlainName(wanted) || wanted == L"." || wanted == L"..") return refuse(FolderRefusal::Missing);
    const std::wstring parent = folder.path.ends_with(L'\\') ? folder.path : folder.path + L"\\";
    if (text.FromAnsi(text.ToAnsi(wanted)) != wanted)
      return refuse(folderListedAs(platform, folder.path, wanted) ? FolderRefusal::BeyondCodePage
                                                                  : FolderRefusal::Missing);
    DirEntry entry;
    if (!files.FindFirstFileA(text.ToAnsi(parent + wanted), &entry)) return refuse(FolderRefusal::Missing);
    // The folder of that very name (ASCII case aside): not another found by
    // its short name, or by a trailing dot or space the system drops.
    const std::wstring name = text.FromAnsi(entry.name);
    if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY_) || !isPlainName(name) || lowerAscii(name) != lowerAscii(wanted))
      return refuse(FolderRefusal::Missing);
    if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT_) return refuse(FolderRefusal::Link);
    // Goes on with the stored spelling: "cache" asked for and "Cache" stored gives "Cache", which
    // lets the final path be compared exactly, case included.
    const std::wstring path = parent + name;
    const std::string ansi = text.ToAnsi(path);
    if (text.FromAnsi(ansi) != path) return refuse(FolderRefusal::BeyondCodePage);
    // The right side runs first, so the parent's handle is still held while its child is opened.
    opened = ScopedFileHandle(files,
                              files.CreateFileA(ansi, FILE_READ_ATTRIBUTES_, kShareReadWriteDelete, kOpenEntryItself));
    FileInformation information;
    if (!opened || !files.GetFileInformationByHandle(opened.get(), &information))
      return refuse(FolderRefusal::Elsewhere);
    // Asked again of the open handle, since the entry may have been replaced by a link after the
    // search.
    if (information.attributes & FILE_ATTRIBUTE_REPARSE_POINT_) return refuse(FolderRefusal::Link);
    const std::optional<std::wstring> next = finalPathOf(files, opened.get());
    // If the base C:\Data leads to D:\Store, the level Cache must report D:\Store\Cache, while
    // path goes on as C:\Data\Cache.
    if (!next || *next != finalPathIn(*final, name)) return refuse(FolderRefusal::Elsewhere);
    folder.path = path;
    final = next;
  }
  // The result holds two strings and no handle, so whoever uses it later has to compare with final
  // again, as checkedFileIn does. With no names, it is the base itself.
  folder.final = *final;
  return folder;
}

std::optional<CheckedFile> checkedFileIn(Platform& platform, const ComposedFolder& folder, const std::wstring& name,
                                         DWORD access) {
  Files& files = platform.files;
  Text& text = platform.text;
  if (!isPlainName(name) || name == L"." || name == L"..") return std::nullopt;
  const std::wstring parent = folder.path.ends_with(L'\\') ? folder.path : folder.path + L"\\";
  DirEntry entry;
  if (!files.FindFirstFileA(text.ToAnsi(parent + name), &entry)) return std::nullopt;
  const std::wstring stored = text.FromAnsi(entry.name);
  if ((entry.attributes & (FILE_ATTRIBUTE_DIRECTORY_ | FILE_ATTRIBUTE_REPARSE_POINT_)) || !isPlainName(stored) ||
      lowerAscii(stored) != lowerAscii(name))
    return std::nullopt;
  CheckedFile file{parent + stored, ScopedFileHandle(files)};
  const std::string ansi = text.ToAnsi(file.path);
  if (text.FromAnsi(ansi) != file.path) return std::nullopt;
  file.handle = ScopedFileHandle(files, files.CreateFileA(ansi, access, kShareReadWriteDelete, kOpenEntryItself));
  FileInformation information;
  // A second hard link would mean the same file also has a name elsewhere, and a change made
  // through this handle would reach it there.
  if (!file.handle || !files.GetFileInformationByHandle(file.handle.get(), &information) ||
      (information.attributes & (FILE_ATTRIBUTE_DIRECTORY_ | FILE_ATTRIBUTE_REPARSE_POINT_)) ||
      information.numberOfLinks != 1)
    return std::nullopt;
  const std::optional<std::wstring> final = finalPathOf(files, file.handle.get());
  if (!final || *final != finalPathIn(folder.final, stored)) return std::nullopt;
  // The handle goes out with the path, so the caller can work on the very file that was checked
  // instead of looking its name up again.
  return file;
}

}  // namespace tv

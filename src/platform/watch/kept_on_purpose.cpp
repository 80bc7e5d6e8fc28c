#include "platform/watch/kept_on_purpose.h"

#include <algorithm>

#include "platform/path_key.h"

namespace tv {
namespace {

// The containers WinINet keeps below the shell's folders, each with its index
// file at its root.
struct Container {
  KnownFolder folder;
  const char* below;  // "" for the folder itself
};
constexpr Container kContainers[] = {
    {KnownFolder::InternetCache, "\\Content.IE5"},
    {KnownFolder::Cookies, ""},
    {KnownFolder::History, "\\History.IE5"},
};
constexpr const char* kIndexFile = "INDEX.DAT";

std::wstring withoutTrailingDots(std::wstring name) {
  while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
  return name;
}

bool contains(const std::vector<std::wstring>& paths, const std::wstring& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

}  // namespace

const std::optional<std::wstring>& KeptOnPurpose::finalPath(const std::string& folder) {
  const auto known = finalPaths_.find(folder);
  if (known != finalPaths_.end()) return known->second;
  std::optional<std::wstring>& final = finalPaths_[folder];
  ScopedFileHandle handle(files_,
                          files_.CreateFileA(folder, FILE_READ_ATTRIBUTES_, kShareReadWriteDelete, kOpenEntryItself));
  std::wstring path;
  if (handle && files_.GetFinalPathNameByHandleW(handle.get(), &path)) final = std::move(path);
  return final;
}

std::optional<std::string> KeptOnPurpose::knownFolder(KnownFolder folder) {
  std::wstring path;
  if (files_.SHGetKnownFolderPath(folder, &path) != 0 || path.empty()) return std::nullopt;
  std::string ansi = text_.ToAnsi(path);
  if (text_.FromAnsi(ansi) != path) return std::nullopt;
  while (!ansi.empty() && ansi.back() == '\\') ansi.pop_back();
  return ansi;
}

const std::vector<std::wstring>& KeptOnPurpose::containers() {
  if (!containers_) {
    containers_.emplace();
    for (const Container& container : kContainers)
      if (const std::optional<std::string> folder = knownFolder(container.folder))
        if (const std::optional<std::wstring>& final = finalPath(*folder + container.below))
          containers_->push_back(*final);
  }
  return *containers_;
}

bool KeptOnPurpose::entry(const std::string& folder, const DirEntry& entry) {
  const DWORD attributes = entry.attributes;
  const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY_) != 0;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT_) return true;
  if (!isFolder && (attributes & (FILE_ATTRIBUTE_HIDDEN_ | FILE_ATTRIBUTE_SYSTEM_))) return true;
  // No name the system stores holds '?': the listing put it for a character
  // the code page lacks.
  if (entry.name.find('?') != std::string::npos) return true;

  // Nothing further can be told of an entry whose folder cannot be told.
  const std::optional<std::wstring>& folderFinal = finalPath(folder);
  if (!folderFinal) return false;
  if (!isFolder && upperAscii(entry.name) == kIndexFile && contains(containers(), *folderFinal)) return true;

  // The name is opened as it is spelt, below the folder's own final path
  // ("\\?\..."), so that a device name or a trailing dot or space is read as
  // the name it is.
  const std::string ansiFolder = text_.ToAnsi(*folderFinal);
  if (text_.FromAnsi(ansiFolder) != *folderFinal) return false;
  ScopedFileHandle handle(files_, files_.CreateFileA(ansiFolder + "\\" + entry.name, FILE_READ_ATTRIBUTES_,
                                                     kShareReadWriteDelete, kOpenEntryItself));
  if (!handle) {
    // The name as listed leads to no entry: a look-alike of a name the code
    // page cannot spell.
    const DWORD error = files_.GetLastError();
    return error == ERROR_FILE_NOT_FOUND_ || error == ERROR_INVALID_NAME_;
  }
  std::wstring final;
  if (!files_.GetFinalPathNameByHandleW(handle.get(), &final)) return false;
  // A link to an entry elsewhere, or a look-alike name that leads to another
  // entry. (Wine gives the final path of "x." or "y " without the dot or the
  // space, so those are compared without them.)
  const std::wstring inFolder = *folderFinal + L"\\";
  if (!final.starts_with(inFolder) ||
      withoutTrailingDots(final.substr(inFolder.size())) != withoutTrailingDots(text_.FromAnsi(entry.name)))
    return true;
  FileInformation information;
  return !isFolder && files_.GetFileInformationByHandle(handle.get(), &information) && information.numberOfLinks > 1 &&
         (information.attributes & FILE_ATTRIBUTE_READONLY_);
}

}  // namespace tv

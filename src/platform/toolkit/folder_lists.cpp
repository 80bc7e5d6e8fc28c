#include "platform/toolkit/folder_lists.h"

#include <algorithm>
#include <vector>

#include "platform/toolkit/window.h"

namespace tv::tk {
namespace {

constexpr std::uint32_t kHidden = 0x02;
constexpr std::uint32_t kSystem = 0x04;
constexpr std::uint32_t kDirectory = 0x10;
constexpr std::uint32_t kReparsePoint = 0x400;

bool isDriveRoot(const std::wstring& path) { return path.size() == 3 && path[1] == L':' && path[2] == L'\\'; }

bool isDotName(const std::wstring& name) { return name == L"." || name == L".."; }

// The names of the folder's entries that `keep` accepts, in the window's order.
// A folder that cannot be listed, or no folder at all, gives no names.
template <class Keep>
std::vector<std::wstring> listedNames(const Window* window, const std::wstring& folder, Keep keep) {
  std::vector<std::wstring> names;
  if (window == nullptr || !window->listFolder() || folder.empty()) return names;
  std::vector<FolderEntry> entries;
  if (!window->listFolder()(folder, &entries)) return names;
  for (FolderEntry& entry : entries)
    if (!isDotName(entry.name) && keep(entry.attributes)) names.push_back(std::move(entry.name));
  // Names that compare equal (only case differs, on a case-sensitive file
  // system) keep one order however the folder returned them.
  const auto& compare = window->compareText();
  std::sort(names.begin(), names.end(), [&compare](const std::wstring& a, const std::wstring& b) {
    const int order = compare(a, b);
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

void replaceLines(ListBox& list, std::vector<std::wstring> lines) {
  list.clear();
  for (std::wstring& line : lines) list.addItem(std::move(line));
}

// The text of a folder as the lists keep it: a trailing backslash is dropped,
// except from a drive root.
std::wstring folderPathText(std::wstring path) {
  while (!path.empty() && path.back() == L'\\' && !isDriveRoot(path)) path.pop_back();
  return path;
}

}  // namespace

void DirListBox::setPath(std::wstring path) {
  path = folderPathText(std::move(path));
  const bool changed = path != path_;
  path_ = std::move(path);
  refresh();
  if (changed && onChange) onChange();
}

void DirListBox::refresh() {
  std::vector<std::wstring> lines =
      listedNames(window(), path_, [](std::uint32_t attributes) { return (attributes & kDirectory) != 0; });
  const std::wstring prefix = isDriveRoot(path_) ? path_ : path_ + L"\\";
  for (std::wstring& line : lines) line.insert(0, prefix);
  replaceLines(*this, std::move(lines));
}

void FileListBox::setPath(std::wstring path) {
  path_ = folderPathText(std::move(path));
  refresh();
}

void FileListBox::refresh() {
  constexpr std::uint32_t kLeftOut = kHidden | kSystem | kDirectory | kReparsePoint;
  replaceLines(*this,
               listedNames(window(), path_, [](std::uint32_t attributes) { return (attributes & kLeftOut) == 0; }));
}

}  // namespace tv::tk

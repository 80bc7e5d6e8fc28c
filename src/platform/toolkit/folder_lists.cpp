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

// The folder's entries that `keep` accepts, in the window's order of names.
// A folder that cannot be listed, or no folder at all, gives none.
template <class Keep>
std::vector<FolderEntry> listedEntries(const Window* window, const std::wstring& folder, Keep keep) {
  std::vector<FolderEntry> kept;
  if (window == nullptr || folder.empty()) return kept;
  std::vector<FolderEntry> entries;
  if (const std::vector<FolderEntry>* held = window->heldListing(folder))
    entries = *held;
  else if (!window->listFolder() || !window->listFolder()(folder, &entries))
    return kept;
  for (FolderEntry& entry : entries)
    if (!isDotName(entry.name) && keep(entry.attributes)) kept.push_back(std::move(entry));
  // Names that compare equal (only case differs, on a case-sensitive file
  // system) keep one order however the folder returned them.
  const auto& compare = window->compareText();
  std::sort(kept.begin(), kept.end(), [&compare](const FolderEntry& a, const FolderEntry& b) {
    const int order = compare(a.name, b.name);
    return order != 0 ? order < 0 : a.name < b.name;
  });
  return kept;
}

// Puts the entries' names in the list, each after `prefix`; returns their attributes.
std::vector<std::uint32_t> replaceLines(ListBox& list, std::vector<FolderEntry> entries,
                                        const std::wstring& prefix = {}) {
  std::vector<std::uint32_t> attributes;
  attributes.reserve(entries.size());
  list.clear();
  for (FolderEntry& entry : entries) {
    attributes.push_back(entry.attributes);
    list.addItem(prefix + std::move(entry.name));
  }
  return attributes;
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
  const std::wstring prefix = isDriveRoot(path_) ? path_ : path_ + L"\\";
  attributes_ = replaceLines(
      *this, listedEntries(window(), path_, [](std::uint32_t attributes) { return (attributes & kDirectory) != 0; }),
      prefix);
}

void FileListBox::setPath(std::wstring path) {
  path_ = folderPathText(std::move(path));
  refresh();
}

void FileListBox::refresh() {
  constexpr std::uint32_t kLeftOut = kHidden | kSystem | kDirectory | kReparsePoint;
  attributes_ = replaceLines(
      *this, listedEntries(window(), path_, [](std::uint32_t attributes) { return (attributes & kLeftOut) == 0; }));
}

}  // namespace tv::tk

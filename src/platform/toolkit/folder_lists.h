// The directory and file list boxes the window keeps unseen as folder listings.
// Each lists one folder, its path, read through the window's folder source;
// setting the path reads the folder afresh, even when it is the same path, and
// a folder that cannot be listed (or no path) leaves the list empty.
// Their lines are what they list, in the window's case-insensitive order, so a
// binding shows them like any other list box.
#pragma once
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/toolkit/list_box.h"

namespace tv::tk {

// Lists the sub-folders of its path: every one but "." and "..", hidden, system
// and linked ones included, each line the sub-folder's full path.
class DirListBox : public ListBox {
 public:
  DirListBox(std::string name, Control* parent, Twips place)
      : ListBox(Kind::DirListBox, std::move(name), parent, place, false) {}

  // Without a trailing backslash, except a drive root ("C:\").
  const std::wstring& path() const { return path_; }
  // Lists the folder, then runs onChange when the path differs from the one before.
  void setPath(std::wstring path);
  void refresh();
  // The attributes entry `index` had when it was listed.
  std::uint32_t attributes(int index) const { return attributes_.at(static_cast<std::size_t>(index)); }

  std::function<void()> onChange;

 private:
  std::wstring path_;
  std::vector<std::uint32_t> attributes_;
};

// Lists the files of its path by name alone: those whose attributes are normal,
// archive or read-only. Hidden and system files, folders and reparse points
// (links) are left out; other marks (temporary, not indexed...) do not matter.
class FileListBox : public ListBox {
 public:
  FileListBox(std::string name, Control* parent, Twips place)
      : ListBox(Kind::FileListBox, std::move(name), parent, place, false) {}

  // Kept as the directory list keeps its path.
  const std::wstring& path() const { return path_; }
  void setPath(std::wstring path);
  void refresh();
  // The attributes entry `index` had when it was listed.
  std::uint32_t attributes(int index) const { return attributes_.at(static_cast<std::size_t>(index)); }

 private:
  std::wstring path_;
  std::vector<std::uint32_t> attributes_;
};

}  // namespace tv::tk

/*
 * Lets a tk window list folders through Files, converting the folder to ANSI and the names back.
 */
#include "platform/folder_source.h"

#include <utility>
#include <vector>

namespace tv {

// Both references are captured, so they must outlive the returned function.
tk::Window::ListFolder listFolderThrough(Files& files, Text& text) {
  return [&files, &text](const std::wstring& folder, std::vector<tk::FolderEntry>* entries) {
    entries->clear();
    std::vector<DirEntry> found;
    if (!files.ListFolder(text.ToAnsi(folder), &found)) return false;
    entries->reserve(found.size());
    for (const DirEntry& entry : found) entries->push_back({text.FromAnsi(entry.name), entry.attributes});
    return true;
  };
}

}  // namespace tv

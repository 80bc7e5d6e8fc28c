// Emptying a folder: its files are deleted and each one that is gone is
// reported, its sub-folders are emptied the same way and removed; the folder
// itself is kept. Nothing outside it is ever touched: a link, a junction or
// any other reparse point is never followed, to a folder or to a file, and a
// drive root, the Windows folder, Program Files and the profile folder or any
// folder above it are left alone, as are an empty path and one that names no
// folder. Hidden and system files stay, and so does every folder that keeps one.
#pragma once
#include <string>

#include "cleaners/cleaner_context.h"

namespace tv {

void ClearD(CleanerContext& context, const std::wstring& folder);

// Empties the folder the shell names (a value under "Shell Folders": "Recent",
// "History", "Cache", "Cookies"). A missing value names nothing.
void clearShellFolder(CleanerContext& context, const wchar_t* name);

// Dir1's Change: the file list follows the directory list to its folder.
void connectFolderLists(tk::DirListBox& Dir1, tk::FileListBox& File1);

}  // namespace tv

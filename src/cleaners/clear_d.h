// Emptying a folder: its files are deleted and each one that is gone is
// reported, its sub-folders are emptied the same way and removed; the folder
// itself is kept. Nothing outside it is ever touched: a link, a junction or
// any other reparse point is never followed, to a folder or to a file, however
// the path is spelled; the drive roots, the folders the shell names for the
// user and the machine (and what holds them), and what lies inside the Windows
// folder, Program Files, the common application data and the document folders
// are left alone, as are an empty or relative path, one that names no folder
// and one the code page cannot spell. Hidden and system files stay, and so does
// every folder that keeps one.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "cleaners/cleaner_context.h"
#include "cleaners/composed_folder.h"
#include "cleaners/protected_places.h"

namespace tv {

// What becomes of the sub-folders once emptied. The browser's cache keeps its
// entries in sub-folders of its own that it does not make again: those stay.
enum class SubFolders { Removed, Kept };

void ClearD(CleanerContext& context, const std::wstring& folder);
// `trace` is the trace folder being emptied, if it is one: a folder that holds
// another is kept.
void clearFolder(CleanerContext& context, const std::wstring& folder, SubFolders subFolders,
                 TraceFolder trace = TraceFolder::None);

// Empties the folder the shell names (a value under "Shell Folders": "Recent",
// "History", "Cache", "Cookies"); without that value, the folder the shell
// names as `fallback`.
void clearShellFolder(CleanerContext& context, const wchar_t* name, KnownFolder fallback,
                      SubFolders subFolders = SubFolders::Removed);

// Empties the folder `names` lead to below the folder the system names as
// `base` ("Microsoft", "Internet Explorer", "DOMStore" below the local
// application data): each is opened in turn, and a link at any level, or a
// name that leads anywhere but below the one before it, empties nothing.
void clearFolderBelow(CleanerContext& context, KnownFolder base, std::initializer_list<const wchar_t*> names,
                      SubFolders subFolders = SubFolders::Removed);

// Empties a folder composedFolder reached, if it may be emptied (not
// protected, still the folder that was checked).
void clearComposedFolder(CleanerContext& context, const ComposedFolder& folder,
                         SubFolders subFolders = SubFolders::Removed);

// Empties the folder `names` lead to below a folder composedFolder reached,
// each level checked as composedFolder checks it.
void clearFolderBelow(CleanerContext& context, const ComposedFolder& base, const std::vector<std::wstring>& names,
                      SubFolders subFolders = SubFolders::Removed);

// Deletes the files of that name in a folder composedFolder reached, as the
// folder cleaner deletes each file of a folder, with a line for each gone.
void deleteFilesIn(CleanerContext& context, const ComposedFolder& folder, const std::vector<std::wstring>& names);

// Dir1's Change: the file list follows the directory list to its folder.
void connectFolderLists(tk::DirListBox& Dir1, tk::FileListBox& File1);

}  // namespace tv

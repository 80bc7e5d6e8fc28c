// A folder removed whole, itself with all it holds: a site's storage folder,
// whose very name is the trace. Hidden, system and read-only files go too.
// Every level is opened as itself and must really lie where its name says
// (the folder cleaner's checks); a link inside goes as a link, never
// followed, and where the system can only follow it (Wine opens what a link
// leads to), it stays. A folder that cannot go whole is named as left alone,
// so the command line ends with status 1; a line is written for each file
// known gone, and for the folder itself once it is gone.
#pragma once
#include <string>

#include "cleaners/cleaner_context.h"
#include "cleaners/composed_folder.h"
#include "cleaners/folder_safety.h"

namespace tv {

class WholeFolderRemoval {
 public:
  explicit WholeFolderRemoval(CleanerContext& context);

  // Removes the folder `name` of `parent` (a folder composedFolder reached);
  // true once it is gone. A folder the program keeps is named, never touched.
  bool remove(const ComposedFolder& parent, const std::wstring& name);

 private:
  bool empty(const std::wstring& path, const std::wstring& final, int depth);
  bool removeEntry(const std::wstring& folder, const std::wstring& folderFinal, const DirEntry& entry, int depth);
  bool removeFile(const std::wstring& path, ScopedFileHandle file, const FileInformation& information);
  bool removeEmptied(const std::wstring& path, const ScopedFileHandle& folder);
  bool isGone(const std::wstring& path);
  bool leave(const std::wstring& path, const std::wstring& why);

  CleanerContext& context_;
  Files& files_;
  Text& text_;
  ProtectedFolders protected_;
};

}  // namespace tv

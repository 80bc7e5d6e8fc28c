// What keeps the folder cleaner inside the folder it was given: the folders it
// never empties, and paths compared as the system spells them.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tv {

// The path an open entry really has, without the "\\?\" the system puts before it.
std::optional<std::string> finalPathOf(Files& files, FileHandle entry);

// Two paths of the system's, compared without regard to case or a trailing backslash.
bool samePath(const std::string& a, const std::string& b);

// The Windows folder, the user's profile folder and the Program Files folders,
// each as its final path. A folder the system cannot name is left out.
std::vector<std::string> protectedFolders(Files& files);

// A drive root, one of `protectedFolders`, or a folder that holds the profile
// folder: never emptied. `folder` is a final path.
bool isProtectedFolder(const std::string& folder, const std::vector<std::string>& protectedFolders);

}  // namespace tv

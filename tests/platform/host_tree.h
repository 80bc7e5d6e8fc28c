// Everything a host folder holds, as lines to compare before and after: each
// entry's path below the folder, its kind, size, permissions, modification
// time and link target, and the Windows attributes the stand-in reports for it.
#pragma once
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/standin/files_standin.h"

namespace tv {

// `windowsRoot` is how `files` names `hostRoot` ("C:\profile").
inline std::vector<std::string> hostTree(const std::filesystem::path& hostRoot, StandinFiles& files,
                                         const std::string& windowsRoot) {
  namespace fs = std::filesystem;
  std::vector<std::string> lines;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(hostRoot, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const fs::path relative = it->path().lexically_relative(hostRoot);
    const fs::file_status status = fs::symlink_status(it->path(), error);
    std::ostringstream line;
    line << relative.generic_string() << " kind=" << static_cast<int>(status.type())
         << " perms=" << static_cast<int>(status.permissions());
    if (fs::is_symlink(status)) {
      line << " -> " << fs::read_symlink(it->path(), error).generic_string();
    } else {
      line << " time=" << fs::last_write_time(it->path(), error).time_since_epoch().count();
      if (fs::is_regular_file(status)) line << " size=" << fs::file_size(it->path(), error);
    }
    std::string windows = windowsRoot;
    for (const fs::path& part : relative) {
      windows += '\\';
      windows += part.string();
    }
    line << " attributes=" << files.GetFileAttributesA(windows);
    lines.push_back(line.str());
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace tv

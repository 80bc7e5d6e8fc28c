// What the host's file system says of one path, for the stand-in's file operations.
#pragma once
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files.h"

namespace tv {

inline constexpr std::filesystem::perms kAnyWrite =
    std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write;

struct HostEntry {
  bool exists = false;
  bool link = false;
  bool resolves = false;  // a link that points to something; always true for a non-link
  bool folder = false;    // a folder, or a link to one
  std::filesystem::perms perms = std::filesystem::perms::none;
};

HostEntry inspect(const std::filesystem::path& host);

// The Windows error a failed host operation stands for.
DWORD errorOf(const std::error_code& error);

// A host path's last component as Windows names it.
std::wstring wideName(const std::filesystem::path& host);

}  // namespace tv

// The browsers found in the user's profile and each of their profiles: the
// Chromium family under the local application data (Opera under the roaming
// one), Firefox through its profiles.ini. Every folder is reached level by
// level (composedFolder), so a link in place of a browser's folder or a
// profile leads nowhere, and a profile in a folder the program keeps (an
// absolute Firefox profile in Documents, say) is passed over.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "cleaners/composed_folder.h"
#include "platform/platform.h"

namespace tv {

enum class BrowserFamily { Chromium, Firefox };

struct BrowserProfile {
  std::wstring browser;  // as the user knows it: "Google Chrome", "Firefox"
  BrowserFamily family;
  ComposedFolder folder;                   // the profile itself
  std::optional<ComposedFolder> userData;  // Chromium: the folder of all its profiles (its shader caches)
  std::optional<ComposedFolder> local;     // the profile's local half (Firefox's and Opera's caches)
};

std::vector<BrowserProfile> findBrowserProfiles(Platform& platform);

// Reads a small file of a checked folder (Local State, Bookmarks,
// profiles.ini) as it is on disk; nothing when it is not a plain file there or
// holds more than `limit` bytes.
std::optional<std::string> readCheckedFile(Platform& platform, const ComposedFolder& folder, const std::wstring& name,
                                           std::size_t limit);

}  // namespace tv

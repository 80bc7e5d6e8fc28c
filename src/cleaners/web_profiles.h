// The browsers found in the user's profile and each of their profiles: the
// Chromium family under the local application data (Opera under the roaming
// one), Firefox through its profiles.ini. Every folder is reached level by
// level (composedFolder), so a link in place of a browser's folder or a
// profile leads nowhere. A profile that is there and is left alone (a link, a
// folder the program keeps, a name the code page cannot spell, one too many)
// is named: a line in the status list and an item the command line reports.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "cleaners/cleaner_context.h"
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

// A folder of a browser's profiles that is there and left alone.
struct LeftAloneProfile {
  std::wstring browser;
  std::wstring path;  // as the browser names it
  std::wstring why;   // "is a link"
  bool allProfiles;   // the folder of all the browser's profiles (User Data), or its profiles.ini
};

struct BrowserProfiles {
  std::vector<BrowserProfile> found;
  std::vector<LeftAloneProfile> leftAlone;  // each once
};

// Each browser cleans at most this many of its profiles; the rest are named.
constexpr std::size_t kMostProfilesPerBrowser = 100;

BrowserProfiles findBrowserProfiles(Platform& platform);

// The profiles of one run, found at its first option that asks and shared
// by the others; each left alone is named then, once.
class RunProfiles {
 public:
  const std::vector<BrowserProfile>& of(CleanerContext& context);
  void forget() { profiles_.reset(); }

 private:
  std::optional<BrowserProfiles> profiles_;
};

// The run's profiles (context.webProfiles), or, outside a run, found afresh
// and their left-alone named at each call.
std::vector<BrowserProfile> browserProfiles(CleanerContext& context);

// The status line of a profile left alone, and the item the command line names.
std::wstring leftAloneLine(const LeftAloneProfile& profile);
std::wstring leftAloneItem(const LeftAloneProfile& profile);

// Reads a small file of a checked folder (Local State, Bookmarks,
// profiles.ini) as it is on disk; nothing when it is not a plain file there or
// holds more than `limit` bytes.
std::optional<std::string> readCheckedFile(Platform& platform, const ComposedFolder& folder, const std::wstring& name,
                                           std::size_t limit);

}  // namespace tv

/*
 * Builds the list of browser profiles that the cleaners work on, together with the folders that
 * exist but are refused. ProfileFinder goes through fixed tables for the Chromium family and
 * Opera, then through Firefox's profiles.ini, and hands each candidate folder to reach, which
 * alone decides whether it may be used. Refusals collect in leave, one per path, and are written
 * out only after the search ends. RunProfiles holds one search result for a whole run;
 * browserProfiles takes that result when the context has one and searches afresh otherwise.
 */
#include "cleaners/web_profiles.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "cleaners/folder_safety.h"
#include "cleaners/status_list.h"
#include "cleaners/web_json.h"
#include "platform/ascii_case.h"
#include "platform/utf8_text.h"

namespace tv {
namespace {

// 16,777,216 bytes, the cap for Local State and profiles.ini alike. The message in findFirefox
// spells out "16 MiB", so the two must change together.
constexpr std::size_t kLargestSettingsFile = 16 * 1024 * 1024;

// userData holds one folder name per level below base, so that each level can be checked by
// itself. In the Opera table these names lead to the profile itself, not to a folder of several
// profiles.
struct ChromiumInstall {
  const wchar_t* browser;
  KnownFolder base;
  std::vector<std::wstring> userData;
};

// Where each browser of the Chromium family keeps its profiles.
const std::vector<ChromiumInstall>& chromiumInstalls() {
  static const std::vector<ChromiumInstall> installs = {
      {L"Microsoft Edge", KnownFolder::LocalAppData, {L"Microsoft", L"Edge", L"User Data"}},
      {L"Microsoft Edge Beta", KnownFolder::LocalAppData, {L"Microsoft", L"Edge Beta", L"User Data"}},
      {L"Microsoft Edge Dev", KnownFolder::LocalAppData, {L"Microsoft", L"Edge Dev", L"User Data"}},
      {L"Microsoft Edge Canary", KnownFolder::LocalAppData, {L"Microsoft", L"Edge SxS", L"User Data"}},
      {L"Google Chrome", KnownFolder::LocalAppData, {L"Google", L"Chrome", L"User Data"}},
      {L"Google Chrome Beta", KnownFolder::LocalAppData, {L"Google", L"Chrome Beta", L"User Data"}},
      {L"Google Chrome Dev", KnownFolder::LocalAppData, {L"Google", L"Chrome Dev", L"User Data"}},
      {L"Google Chrome Canary", KnownFolder::LocalAppData, {L"Google", L"Chrome SxS", L"User Data"}},
      {L"Brave", KnownFolder::LocalAppData, {L"BraveSoftware", L"Brave-Browser", L"User Data"}},
      {L"Brave Beta", KnownFolder::LocalAppData, {L"BraveSoftware", L"Brave-Browser-Beta", L"User Data"}},
      {L"Brave Nightly", KnownFolder::LocalAppData, {L"BraveSoftware", L"Brave-Browser-Nightly", L"User Data"}},
      {L"Vivaldi", KnownFolder::LocalAppData, {L"Vivaldi", L"User Data"}},
      {L"Chromium", KnownFolder::LocalAppData, {L"Chromium", L"User Data"}},
  };
  return installs;
}

// Opera keeps one profile, in the roaming application data, its caches in the local.
const std::vector<ChromiumInstall>& operaInstalls() {
  // findOpera uses the same names a second time below the local application data to reach the
  // caches.
  static const std::vector<ChromiumInstall> installs = {
      {L"Opera", KnownFolder::RoamingAppData, {L"Opera Software", L"Opera Stable"}},
      {L"Opera GX", KnownFolder::RoamingAppData, {L"Opera Software", L"Opera GX Stable"}},
  };
  return installs;
}

// A nonzero result is a failure. An empty path counts as one too, so that no folder is ever
// composed below an empty base.
std::optional<std::wstring> knownFolder(Platform& platform, KnownFolder folder) {
  std::wstring path;
  if (platform.files.SHGetKnownFolderPath(folder, &path) != 0 || path.empty()) return std::nullopt;
  return path;
}

// The list is taken by value: the caller's own, such as install.userData, stays unchanged for the
// next profile.
std::vector<std::wstring> plus(std::vector<std::wstring> names, const std::wstring& name) {
  names.push_back(name);
  return names;
}

// "Default", "Profile 3", "Guest Profile": the folders Chromium makes for profiles.
bool looksLikeChromiumProfile(const std::wstring& name) {
  if (name == L"Default" || name == L"Guest Profile") return true;
  constexpr std::wstring_view prefix = L"Profile ";
  // At least one digit must follow the prefix: "Profile 12" passes, "Profile " and "Profile 1a" do
  // not. A folder turned down here can still be found through Local State.
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i)
    if (name[i] < L'0' || name[i] > L'9') return false;
  return true;
}

// A profiles.ini "Path=" value split into its names; nothing for a path that
// leaves its folder ("..") or names nothing.
std::optional<std::vector<std::wstring>> namesOf(std::wstring_view path) {
  std::vector<std::wstring> names;
  std::wstring name;
  // The loop runs one step past the last character so that the final name is closed like the
  // others. "Profiles/ab.default" gives "Profiles" and "ab.default"; "a//./b" gives "a" and "b".
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == L'/' || path[i] == L'\\') {
      // Any ".." refuses the whole path, even one like "a/../b" that would end up back inside its
      // folder.
      if (name == L"..") return std::nullopt;
      if (!name.empty() && name != L".") names.push_back(name);
      name.clear();
    } else {
      name += path[i];
    }
  }
  if (names.empty()) return std::nullopt;
  return names;
}

// One profile section of profiles.ini. The path stays empty when the section gives none, and
// findFirefox then skips it.
struct IniProfile {
  std::wstring path;
  bool relative = false;
};

std::vector<IniProfile> profilesIni(std::string_view text) {
  std::vector<IniProfile> profiles;
  bool inProfile = false;
  std::size_t start = 0;
  // A UTF-8 byte order mark is stepped over; left in place, it would hide a section header on the
  // first line.
  if (text.starts_with("\xEF\xBB\xBF")) start = 3;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // On a last line without a line feed, end is the text's size, so start goes past it and the
    // loop stops.
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.starts_with('[')) {
      inProfile = lowerAscii(line).starts_with("[profile");
      if (inProfile) profiles.emplace_back();
      continue;
    }
    // Keys outside a profile section are ignored. This also guarantees that profiles is not empty
    // when back() is called below.
    if (!inProfile) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string key = lowerAscii(line.substr(0, equals));
    // The line is cut at its first equals sign, so "Path=a=b" gives the value "a=b". When a key
    // comes twice in a section, the later value wins.
    const std::string_view value = line.substr(equals + 1);
    if (key == "path") profiles.back().path = WideFromUtf8(std::string(value));
    if (key == "isrelative") profiles.back().relative = value == "1";
  }
  return profiles;
}

// Adds a separator only where the path lacks one: "D:\" with "ff" and "p" gives "D:\ff\p".
std::wstring joined(const std::wstring& base, const std::vector<std::wstring>& names) {
  std::wstring path = base;
  for (const std::wstring& name : names) path += (path.ends_with(L'\\') ? L"" : L"\\") + name;
  return path;
}

const wchar_t* reasonFor(FolderRefusal refusal) {
  switch (refusal) {
    case FolderRefusal::Link: return L"is a link or lies behind one";
    case FolderRefusal::BeyondCodePage: return L"has a name the system's code page cannot spell";
    default: return L"is not where its name says";
  }
}

// Finds the profiles of one run, naming each that is there and left alone.
class ProfileFinder {
 public:
  // The protected folders are gathered once here and serve each check of this search.
  explicit ProfileFinder(Platform& platform)
      : platform_(platform), kept_(protectedFolders(platform, TraceFolder::None)) {}

  BrowserProfiles find() {
    // reach depends on kept_ to turn down protected folders. When kept_ is not named, the search
    // ends with both lists empty.
    if (!kept_.named) return {};
    findChromium();
    findOpera();
    findFirefox();
    // The result is moved out, so a finder serves for one search only.
    return std::move(profiles_);
  }

 private:
  // The folder `names` lead to below `base`, or nothing: silently when there
  // is no such folder, named as left alone when it is there.
  std::optional<ComposedFolder> reach(const std::wstring& browser, const std::wstring& base,
                                      const std::vector<std::wstring>& names, bool allProfiles = false) {
    FolderRefusal refusal = FolderRefusal::None;
    std::optional<ComposedFolder> folder = composedFolder(platform_, base, names, &refusal);
    if (folder && !isProtectedFolder(folder->final, kept_)) return folder;
    if (!folder && refusal == FolderRefusal::Missing) return std::nullopt;
    // Two cases come here: a folder that was reached but is protected, and one that was refused.
    // refusal explains only the second, so folder is tested first.
    leave(browser, joined(base, names), folder ? L"lies in a folder Tolvane keeps" : reasonFor(refusal), allProfiles);
    return std::nullopt;
  }

  void leave(const std::wstring& browser, const std::wstring& path, const std::wstring& why, bool allProfiles = false) {
    // Paths are compared without regard to ASCII case, and the first reason given for a path is
    // the one that stays.
    if (named_.insert(lowerAscii(path)).second) profiles_.leftAlone.push_back({browser, path, why, allProfiles});
  }

  static std::wstring tooMany() {
    return L"is one more than the " + std::to_wstring(kMostProfilesPerBrowser) +
           L" profiles Tolvane cleans per browser";
  }

  // The profile folders Local State lists (profile.info_cache) and the
  // folders that look like profiles, each once, that are folders of the
  // user data: a name that names nothing there (a short name, a trailing dot,
  // a path) is no profile. Linear in the file and the listing.
  std::optional<std::vector<std::wstring>> chromiumProfileNames(const ComposedFolder& userData) {
    Text& text = platform_.text;
    std::vector<DirEntry> entries;
    if (!platform_.files.SearchFolder(text.ToAnsi(userData.path), &entries)) return std::nullopt;
    // A folder's name as the listing spells it, ASCII case aside: the code
    // page's bytes, '?' for a character it lacks.
    std::unordered_map<std::string, DWORD> listed;
    for (const DirEntry& entry : entries) listed.emplace(lowerAscii(entry.name), entry.attributes);
    std::unordered_set<std::string> seen;
    std::vector<std::wstring> names;
    auto add = [&](const std::wstring& name) {
      // Local State is only text from a file, so its names are filtered before they become part of
      // a path.
      if (!isPlainName(name) || name == L"." || name == L"..") return;
      const std::string key = lowerAscii(text.ToAnsi(name));
      // "Default" from Local State and "default" from the listing share one key, so the profile is
      // added once, in the spelling that came first.
      if (!seen.insert(key).second) return;
      const auto there = listed.find(key);
      if (there != listed.end() && (there->second & FILE_ATTRIBUTE_DIRECTORY_)) names.push_back(name);
    };
    // Local State goes first, so its profiles are ahead of the others when the cap is reached. If
    // it cannot be read, the listing below still supplies the folders with usual profile names.
    if (const std::optional<std::string> state =
            readCheckedFile(platform_, userData, L"Local State", kLargestSettingsFile))
      if (const std::optional<std::vector<std::string>> keys = jsonMemberNames(*state, "$.profile.info_cache"))
        for (const std::string& key : *keys) add(WideFromUtf8(key));
    for (const DirEntry& entry : entries)
      if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY_) {
        const std::wstring name = text.FromAnsi(entry.name);
        if (looksLikeChromiumProfile(name)) add(name);
      }
    return names;
  }

  void findChromium() {
    for (const ChromiumInstall& install : chromiumInstalls()) {
      const std::optional<std::wstring> base = knownFolder(platform_, install.base);
      if (!base) continue;
      const std::optional<ComposedFolder> userData = reach(install.browser, *base, install.userData, true);
      if (!userData) continue;
      const std::optional<std::vector<std::wstring>> profileNames = chromiumProfileNames(*userData);
      if (!profileNames) {
        leave(install.browser, userData->path, L"cannot be listed", true);
        continue;
      }
      // Counts attempts, not successes: a profile that reach refuses also uses up a place. With
      // 102 names, the first 100 are tried and the last two are named.
      std::size_t tried = 0;
      for (const std::wstring& name : *profileNames) {
        const std::vector<std::wstring> names = plus(install.userData, name);
        // Every name here is a folder of the user data: past the cap, each is named.
        if (tried == kMostProfilesPerBrowser) {
          leave(install.browser, joined(*base, names), tooMany());
          continue;
        }
        ++tried;
        // The path is walked again from base, not from userData, so each level is checked anew for
        // each profile.
        if (std::optional<ComposedFolder> profile = reach(install.browser, *base, names))
          profiles_.found.push_back(
              {install.browser, BrowserFamily::Chromium, std::move(*profile), userData, std::nullopt});
      }
    }
  }

  void findOpera() {
    for (const ChromiumInstall& install : operaInstalls()) {
      const std::optional<std::wstring> roaming = knownFolder(platform_, install.base);
      const std::optional<std::wstring> local = knownFolder(platform_, KnownFolder::LocalAppData);
      if (!roaming) continue;
      std::optional<ComposedFolder> profile = reach(install.browser, *roaming, install.userData);
      if (!profile) continue;
      // A missing or refused local half does not drop the profile: it is recorded with local
      // empty.
      std::optional<ComposedFolder> localHalf = local ? reach(install.browser, *local, install.userData) : std::nullopt;
      profiles_.found.push_back(
          {install.browser, BrowserFamily::Chromium, std::move(*profile), std::nullopt, localHalf});
    }
  }

  // A path profiles.ini gives that leaves its folder ("..") or is no full
  // path the program reads: named when there is a folder at it.
  void leaveUnreadPath(const std::wstring& path) {
    const DWORD attributes = platform_.files.GetFileAttributesA(platform_.text.ToAnsi(path));
    // The invalid value has all its bits set and would pass the directory test, so it is ruled out
    // first.
    if (attributes != INVALID_FILE_ATTRIBUTES_ && (attributes & FILE_ATTRIBUTE_DIRECTORY_))
      leave(L"Firefox", path, L"is not named as a folder of its own (a \"..\" in its path)");
  }

  void findFirefox() {
    const std::optional<std::wstring> roaming = knownFolder(platform_, KnownFolder::RoamingAppData);
    const std::optional<std::wstring> local = knownFolder(platform_, KnownFolder::LocalAppData);
    if (!roaming) return;
    const std::vector<std::wstring> firefox = {L"Mozilla", L"Firefox"};
    const std::optional<ComposedFolder> root = reach(L"Firefox", *roaming, firefox, true);
    if (!root) return;
    DirEntry entry;
    // A missing profiles.ini ends the search silently; only one that is there and cannot be read
    // is named below.
    if (!platform_.files.FindFirstFileA(platform_.text.ToAnsi(root->path + L"\\profiles.ini"), &entry)) return;
    const std::optional<std::string> ini = readCheckedFile(platform_, *root, L"profiles.ini", kLargestSettingsFile);
    if (!ini) {
      leave(L"Firefox", root->path + L"\\profiles.ini", L"cannot be read (no plain file, or larger than 16 MiB)", true);
      return;
    }
    std::size_t tried = 0;
    for (const IniProfile& listed : profilesIni(*ini)) {
      if (listed.path.empty()) continue;
      std::optional<std::vector<std::wstring>> names;
      std::wstring base;
      if (listed.relative) {
        names = namesOf(listed.path);
        base = root->path;
      } else {
        // A full path, every level checked from its drive's root.
        const std::wstring& path = listed.path;
        // "D:/ff/p" is split into the base "D:\" and the names "ff" and "p".
        const bool drive =
            path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
        if (!drive) continue;
        names = namesOf(std::wstring_view(path).substr(3));
        base = path.substr(0, 2) + L"\\";
      }
      // The path as profiles.ini gives it, since there are no split names to join when namesOf
      // refuses it.
      const std::wstring named = listed.relative ? root->path + L"\\" + listed.path : listed.path;
      if (!names) {
        leaveUnreadPath(named);
        continue;
      }
      if (tried == kMostProfilesPerBrowser) {
        // Unlike the Chromium names, these come from the file alone and may lead to nothing, so
        // the path is looked up before it is named.
        if (platform_.files.GetFileAttributesA(platform_.text.ToAnsi(joined(base, *names))) != INVALID_FILE_ATTRIBUTES_)
          leave(L"Firefox", joined(base, *names), tooMany());
        continue;
      }
      ++tried;
      std::optional<ComposedFolder> profile = reach(L"Firefox", base, *names);
      if (!profile) continue;
      // For a full path, the profile folder is its own local half. This is a copy, so it survives
      // the move of profile below.
      std::optional<ComposedFolder> localHalf = profile;
      if (listed.relative) {
        // A relative profile has its local half under the same names: "Profiles/ab.default" is
        // looked for in Mozilla\Firefox\Profiles\ab.default below the local application data.
        std::vector<std::wstring> below = firefox;
        below.insert(below.end(), names->begin(), names->end());
        localHalf = local ? reach(L"Firefox", *local, below) : std::nullopt;
      }
      profiles_.found.push_back({L"Firefox", BrowserFamily::Firefox, std::move(*profile), std::nullopt, localHalf});
    }
  }

  Platform& platform_;
  ProtectedFolders kept_;
  BrowserProfiles profiles_;
  // The lowercased paths already in profiles_.leftAlone.
  std::unordered_set<std::wstring> named_;
};

// Each profile left alone: a line in the status list, an item for the watch.
void name(CleanerContext& context, const BrowserProfiles& profiles) {
  // Nothing here remembers what was said before, so callers run this once for each search.
  for (const LeftAloneProfile& profile : profiles.leftAlone) {
    addStatusLine(context.status, leftAloneLine(profile));
    context.platform.databases.leftAlone(leftAloneItem(profile));
  }
}

}  // namespace

std::wstring leftAloneLine(const LeftAloneProfile& profile) {
  // Reads, for example: "Brave profile left alone: C:\p is a link or lies behind one; clean it in
  // Brave itself". Each reason must therefore fit as a phrase right after the path.
  return profile.browser + (profile.allProfiles ? L" profiles left alone: " : L" profile left alone: ") + profile.path +
         L" " + profile.why + (profile.allProfiles ? L"; clean them in " : L"; clean it in ") + profile.browser +
         L" itself";
}

std::wstring leftAloneItem(const LeftAloneProfile& profile) {
  return profile.path + L" (" + profile.browser + (profile.allProfiles ? L" profiles" : L" profile") +
         L" left alone: " + profile.why + L")";
}

std::optional<std::string> readCheckedFile(Platform& platform, const ComposedFolder& folder, const std::wstring& name,
                                           std::size_t limit) {
  std::optional<CheckedFile> file = checkedFileIn(platform, folder, name, GENERIC_READ_ | FILE_READ_ATTRIBUTES_);
  std::string bytes;
  // Read through the handle that checkedFileIn opened, not by path again, so the bytes come from
  // the file that was checked.
  if (!file || !platform.files.ReadFile(file->handle.get(), limit, &bytes)) return std::nullopt;
  return bytes;
}

BrowserProfiles findBrowserProfiles(Platform& platform) { return ProfileFinder(platform).find(); }

const std::vector<BrowserProfile>& RunProfiles::of(CleanerContext& context) {
  // An empty result is kept as well, so a run without browsers searches once. The returned
  // reference holds until forget() or the end of this object.
  if (!profiles_) {
    profiles_ = findBrowserProfiles(context.platform);
    name(context, *profiles_);
  }
  return profiles_->found;
}

std::vector<BrowserProfile> browserProfiles(CleanerContext& context) {
  // The run's list is copied here, so the caller's vector outlives a later forget().
  if (context.webProfiles) return context.webProfiles->of(context);
  BrowserProfiles profiles = findBrowserProfiles(context.platform);
  name(context, profiles);
  return std::move(profiles.found);
}

}  // namespace tv

#include "cleaners/web_profiles.h"

#include <string_view>

#include "cleaners/folder_safety.h"
#include "cleaners/web_json.h"
#include "platform/ascii_case.h"
#include "platform/utf8_text.h"

namespace tv {
namespace {

constexpr std::size_t kLargestSettingsFile = 16 * 1024 * 1024;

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
  static const std::vector<ChromiumInstall> installs = {
      {L"Opera", KnownFolder::RoamingAppData, {L"Opera Software", L"Opera Stable"}},
      {L"Opera GX", KnownFolder::RoamingAppData, {L"Opera Software", L"Opera GX Stable"}},
  };
  return installs;
}

std::optional<std::wstring> knownFolder(Platform& platform, KnownFolder folder) {
  std::wstring path;
  if (platform.files.SHGetKnownFolderPath(folder, &path) != 0 || path.empty()) return std::nullopt;
  return path;
}

std::vector<std::wstring> plus(std::vector<std::wstring> names, const std::wstring& name) {
  names.push_back(name);
  return names;
}

// "Default", "Profile 3", "Guest Profile": the folders Chromium makes for profiles.
bool looksLikeChromiumProfile(const std::wstring& name) {
  if (name == L"Default" || name == L"Guest Profile") return true;
  constexpr std::wstring_view prefix = L"Profile ";
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i)
    if (name[i] < L'0' || name[i] > L'9') return false;
  return true;
}

// The profile folders Local State lists (profile.info_cache) and the folders
// that look like profiles, each once.
std::vector<std::wstring> chromiumProfileNames(Platform& platform, const ComposedFolder& userData) {
  std::vector<std::wstring> names;
  auto addName = [&](const std::wstring& name) {
    if (!isPlainName(name) || name == L"." || name == L"..") return;
    for (const std::wstring& known : names)
      if (lowerAscii(known) == lowerAscii(name)) return;
    names.push_back(name);
  };
  if (std::optional<std::string> state = readCheckedFile(platform, userData, L"Local State", kLargestSettingsFile))
    if (std::optional<JsonValue> json = parseJson(*state))
      if (const JsonValue* profile = json->member(L"profile"))
        if (const JsonValue* cache = profile->member(L"info_cache"))
          for (const auto& [name, value] : cache->members) addName(name);
  std::vector<DirEntry> entries;
  if (platform.files.ListFolder(platform.text.ToAnsi(userData.path), &entries))
    for (const DirEntry& entry : entries)
      if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY_) && !(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT_)) {
        const std::wstring name = platform.text.FromAnsi(entry.name);
        if (looksLikeChromiumProfile(name)) addName(name);
      }
  return names;
}

void findChromium(Platform& platform, const ProtectedFolders& kept, std::vector<BrowserProfile>& found) {
  for (const ChromiumInstall& install : chromiumInstalls()) {
    const std::optional<std::wstring> base = knownFolder(platform, install.base);
    if (!base) continue;
    const std::optional<ComposedFolder> userData = composedFolder(platform, *base, install.userData);
    if (!userData || isProtectedFolder(userData->final, kept)) continue;
    for (const std::wstring& name : chromiumProfileNames(platform, *userData)) {
      std::optional<ComposedFolder> profile = composedFolder(platform, *base, plus(install.userData, name));
      if (!profile || isProtectedFolder(profile->final, kept)) continue;
      found.push_back({install.browser, BrowserFamily::Chromium, std::move(*profile), userData, std::nullopt});
    }
  }
  for (const ChromiumInstall& install : operaInstalls()) {
    const std::optional<std::wstring> roaming = knownFolder(platform, install.base);
    const std::optional<std::wstring> local = knownFolder(platform, KnownFolder::LocalAppData);
    if (!roaming) continue;
    std::optional<ComposedFolder> profile = composedFolder(platform, *roaming, install.userData);
    if (!profile || isProtectedFolder(profile->final, kept)) continue;
    std::optional<ComposedFolder> localHalf = local ? composedFolder(platform, *local, install.userData) : std::nullopt;
    if (localHalf && isProtectedFolder(localHalf->final, kept)) localHalf.reset();
    found.push_back({install.browser, BrowserFamily::Chromium, std::move(*profile), std::nullopt, localHalf});
  }
}

// A profiles.ini "Path=" value split into its names; nothing for a path that
// leaves its folder ("..") or names nothing.
std::optional<std::vector<std::wstring>> namesOf(std::wstring_view path) {
  std::vector<std::wstring> names;
  std::wstring name;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == L'/' || path[i] == L'\\') {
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

struct IniProfile {
  std::wstring path;
  bool relative = false;
};

std::vector<IniProfile> profilesIni(std::string_view text) {
  std::vector<IniProfile> profiles;
  bool inProfile = false;
  std::size_t start = 0;
  if (text.starts_with("\xEF\xBB\xBF")) start = 3;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.starts_with('[')) {
      inProfile = lowerAscii(line).starts_with("[profile");
      if (inProfile) profiles.emplace_back();
      continue;
    }
    if (!inProfile) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string key = lowerAscii(line.substr(0, equals));
    const std::string_view value = line.substr(equals + 1);
    if (key == "path") profiles.back().path = WideFromUtf8(std::string(value));
    if (key == "isrelative") profiles.back().relative = value == "1";
  }
  return profiles;
}

void findFirefox(Platform& platform, const ProtectedFolders& kept, std::vector<BrowserProfile>& found) {
  const std::optional<std::wstring> roaming = knownFolder(platform, KnownFolder::RoamingAppData);
  const std::optional<std::wstring> local = knownFolder(platform, KnownFolder::LocalAppData);
  if (!roaming) return;
  const std::vector<std::wstring> firefox = {L"Mozilla", L"Firefox"};
  const std::optional<ComposedFolder> root = composedFolder(platform, *roaming, firefox);
  if (!root) return;
  const std::optional<std::string> ini = readCheckedFile(platform, *root, L"profiles.ini", kLargestSettingsFile);
  if (!ini) return;
  for (const IniProfile& entry : profilesIni(*ini)) {
    std::optional<ComposedFolder> profile, localHalf;
    if (entry.relative) {
      const std::optional<std::vector<std::wstring>> names = namesOf(entry.path);
      if (!names) continue;
      std::vector<std::wstring> below = firefox;
      below.insert(below.end(), names->begin(), names->end());
      profile = composedFolder(platform, *roaming, below);
      if (local) localHalf = composedFolder(platform, *local, below);
    } else {
      // A full path, every level checked from its drive's root.
      const std::wstring& path = entry.path;
      const bool drive = path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == L':' &&
                         (path[2] == L'\\' || path[2] == L'/');
      const std::optional<std::vector<std::wstring>> names =
          drive ? namesOf(std::wstring_view(path).substr(3)) : std::nullopt;
      if (!names) continue;
      profile = composedFolder(platform, path.substr(0, 2) + L"\\", *names);
      localHalf = profile;
    }
    if (!profile || isProtectedFolder(profile->final, kept)) continue;
    if (localHalf && isProtectedFolder(localHalf->final, kept)) localHalf.reset();
    found.push_back({L"Firefox", BrowserFamily::Firefox, std::move(*profile), std::nullopt, localHalf});
  }
}

}  // namespace

std::optional<std::string> readCheckedFile(Platform& platform, const ComposedFolder& folder, const std::wstring& name,
                                           std::size_t limit) {
  std::optional<CheckedFile> file = checkedFileIn(platform, folder, name, GENERIC_READ_ | FILE_READ_ATTRIBUTES_);
  std::string bytes;
  if (!file || !platform.files.ReadFile(file->handle.get(), limit, &bytes)) return std::nullopt;
  return bytes;
}

std::vector<BrowserProfile> findBrowserProfiles(Platform& platform) {
  const ProtectedFolders kept = protectedFolders(platform, TraceFolder::None);
  std::vector<BrowserProfile> found;
  if (!kept.named) return found;
  findChromium(platform, kept, found);
  findFirefox(platform, kept, found);
  return found;
}

}  // namespace tv

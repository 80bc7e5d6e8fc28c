// The real tolvane.exe on profiles that the real browsers wrote: Debian's
// chromium and firefox-esr visited pages of a local server whose addresses,
// titles, cookies, storage and form values carry marker strings, bookmarked
// one page and kept a password (tests/e2e/browser_profiles/). The profiles
// lie where Windows keeps them: Chromium's user data (two profiles) twice, as
// Chromium and as Chrome, and two Firefox profiles, one closed and one killed
// with its write-ahead logs full. After `/clean /web` no file under the
// browsers' folders holds a marker, the bookmarked page's address is left
// only where the bookmarks keep it (and in Chromium's history, without
// visits), the bookmarks, passwords and settings are byte for byte as they
// were, and each browser starts again on its cleaned profile and still has
// its bookmark. The preview lists the clean's lines and changes no byte. A
// browser in use is named, and its database left as it was.
#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/program_output.h"
#include "tests/e2e/file_tree.h"
#include "tests/e2e/running_program.h"
#include "tests/e2e/unix_command.h"

namespace e2e {
namespace {

// Every string the clean must erase starts with this: the pages' addresses
// and titles, the cookies' names and values, the storage keys and values, the
// form's values.
constexpr char kErased[] = "tvmark";
// The bookmarked page's address and title: kept only by the bookmarks.
constexpr char kBookmarked[] = "tvkeep-bookmarked";
constexpr char kVisitedPage[] = "tvmark-visited-1";

constexpr DWORD kBrowserRun = 240000;  // a browser's run from the Unix side, with its copies

std::wstring shellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A Unix path given in the environment by the build, for a Unix command.
std::wstring unixPathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? L"" : widen(value);
}

std::string lowercase(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool endsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

using Output = ProgramOutput;

Output runTolvane(const std::wstring& arguments) { return runTolvaneForOutput(arguments, L"web-browsers"); }

std::string joined(const std::vector<std::wstring>& lines) {
  std::string text;
  for (const auto& line : lines) text += "  " + printable(line) + "\n";
  return text;
}

bool anyLineHolds(const std::vector<std::wstring>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::wstring& line) { return printable(line).find(text) != std::string::npos; });
}

// The bookmarks' own stores, where the bookmarked page's address stays; and
// Chromium's history, which keeps a bookmarked page's address (as Chromium
// does when it clears its history) with its counts reset.
bool keepsBookmarks(const std::wstring& file) {
  return endsWith(file, L"\\Bookmarks") || endsWith(file, L"\\Bookmarks.bak") || endsWith(file, L"\\History") ||
         endsWith(file, L"\\places.sqlite") || endsWith(file, L"\\places.sqlite-wal") ||
         file.find(L"\\bookmarkbackups\\") != std::wstring::npos;
}

class WebBrowsersE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    profile_ = shellFolder(CSIDL_PROFILE);
    local_ = shellFolder(CSIDL_LOCAL_APPDATA);
    roaming_ = shellFolder(CSIDL_APPDATA);
    profiles_ = unixPathFromEnvironment("TOLVANE_BROWSER_PROFILES");
    tool_ = unixPathFromEnvironment("TOLVANE_BROWSER_TOOL");
    ASSERT_FALSE(profiles_.empty() || tool_.empty()) << "TOLVANE_BROWSER_PROFILES or TOLVANE_BROWSER_TOOL not set";
    ASSERT_EQ(local_.rfind(profile_ + L"\\", 0), 0u);
    ASSERT_EQ(roaming_.rfind(profile_ + L"\\", 0), 0u);
    // Made once, then reused while the browsers and the script stay the same.
    ASSERT_TRUE(runUnixCommand(profile_, python() + L" make '" + profiles_ + L"'", 400000))
        << "the browsers did not write their profiles (scripts/lib/browser_profiles.sh installs them)";
    layProfiles();
  }

  void TearDown() override { removeBrowserFolders(); }

  // Fresh copies of the browsers' profiles in the prefix's user profile.
  void layProfiles() {
    removeBrowserFolders();
    ASSERT_TRUE(runUnixCommand(local_, L"cp -R '" + profiles_ + L"/AppData/Local/.' ."));
    ASSERT_TRUE(runUnixCommand(roaming_, L"cp -R '" + profiles_ + L"/AppData/Roaming/.' ."));
    for (const auto& file : requiredKeptFiles())
      ASSERT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << printable(file);
  }

  void removeBrowserFolders() {
    for (const auto& folder : browserFolders())
      if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) removeFromUnix(folder);
  }

  std::vector<std::wstring> browserFolders() const {
    return {local_ + L"\\Chromium", local_ + L"\\Google", local_ + L"\\Mozilla", roaming_ + L"\\Mozilla"};
  }

  std::vector<std::wstring> chromiumUserData() const {
    return {local_ + L"\\Chromium\\User Data", local_ + L"\\Google\\Chrome\\User Data"};
  }
  std::wstring firefoxProfile(const wchar_t* name) const { return roaming_ + L"\\Mozilla\\Firefox\\Profiles\\" + name; }
  std::wstring firefoxLocal(const wchar_t* name) const { return local_ + L"\\Mozilla\\Firefox\\Profiles\\" + name; }
  static constexpr const wchar_t* kFirefoxProfiles[] = {L"tolvane.default", L"tolvane.killed"};
  // The second only visited: no bookmark, no password.
  static constexpr const wchar_t* kChromiumProfiles[] = {L"Default", L"Profile 1"};

  // What no clean may change: bookmarks, passwords and their keys, settings.
  std::vector<std::wstring> requiredKeptFiles() const {
    std::vector<std::wstring> files;
    for (const auto& userData : chromiumUserData())
      for (const wchar_t* name :
           {L"Local State", L"Default\\Bookmarks", L"Default\\Login Data", L"Default\\Preferences"})
        files.push_back(userData + L"\\" + name);
    files.push_back(roaming_ + L"\\Mozilla\\Firefox\\profiles.ini");
    for (const wchar_t* profile : kFirefoxProfiles)
      for (const wchar_t* name : {L"key4.db", L"logins.json", L"prefs.js"})
        files.push_back(firefoxProfile(profile) + L"\\" + name);
    return files;
  }
  // And those the browsers write as well, when they do.
  std::vector<std::wstring> keptFiles() const {
    std::vector<std::wstring> files = requiredKeptFiles();
    for (const auto& userData : chromiumUserData())
      for (const wchar_t* name :
           {L"Default\\Bookmarks.bak", L"Default\\EncryptedBookmarks2", L"Default\\Login Data For Account",
            L"Profile 1\\Preferences", L"Profile 1\\Login Data"})
        files.push_back(userData + L"\\" + name);
    for (const wchar_t* profile : kFirefoxProfiles) files.push_back(firefoxProfile(profile) + L"\\logins.db");
    return files;
  }
  std::map<std::wstring, std::string> keptBytes() const {
    std::map<std::wstring, std::string> bytes;
    for (const auto& file : keptFiles())
      if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) bytes[file] = wholeFile(file);
    return bytes;
  }

  // Every place the text lies under the folders, but in the files `except` allows.
  template <typename Except>
  std::vector<Occurrence> leftovers(const std::vector<std::wstring>& folders, const std::string& text,
                                    Except except) const {
    std::vector<Occurrence> found;
    for (const auto& file : filesUnder(folders)) {
      if (except(file)) continue;
      for (auto& o : occurrences(file, text)) found.push_back(o);
      // A file named after what was erased would give it away too.
      if (lowercase(printable(file)).find(text) != std::string::npos) found.push_back({file, 0, false});
    }
    return found;
  }

  std::wstring python() const { return L"/usr/bin/python3 '" + tool_ + L"'"; }
  // A path under the user profile as a Unix command run there names it.
  std::wstring fromProfile(const std::wstring& path) const {
    std::wstring relative = L"./" + path.substr(profile_.size() + 1);
    std::replace(relative.begin(), relative.end(), L'\\', L'/');
    return relative;
  }

  std::wstring profile_, local_, roaming_, profiles_, tool_;
};

TEST_F(WebBrowsersE2E, CleanErasesEveryVisitAndKeepsBookmarksAndPasswords) {
  const Fingerprint before = fingerprint(browserFolders());
  const auto kept = keptBytes();
  ASSERT_FALSE(leftovers(browserFolders(), kVisitedPage, keepsBookmarks).empty()) << "the profiles hold no visit";

  const Output preview = runTolvane(L"/preview /web");
  EXPECT_EQ(preview.status, 0u);
  EXPECT_EQ(preview.errors.find("Would not be erased"), std::string::npos) << preview.errors;
  // Not a byte changed, no journal, write-ahead log or lock file left.
  const Fingerprint afterPreview = fingerprint(browserFolders());
  EXPECT_TRUE(afterPreview == before) << "the preview changed:\n" << differences(before, afterPreview);

  const Output clean = runTolvane(L"/clean /web");
  // Nothing named as left, only the closing count on standard error.
  EXPECT_EQ(clean.status, 0u);
  EXPECT_EQ(clean.errors.find("Not erased"), std::string::npos) << clean.errors;
  EXPECT_TRUE(preview.lines == clean.lines) << "preview:\n"
                                            << joined(preview.lines) << "clean:\n"
                                            << joined(clean.lines);
  // The clean names what it erased: the visited address, a cookie by its name.
  EXPECT_TRUE(anyLineHolds(clean.lines, kVisitedPage)) << joined(clean.lines);
  EXPECT_TRUE(anyLineHolds(clean.lines, "tvmark_header")) << joined(clean.lines);
  EXPECT_TRUE(!clean.lines.empty() && clean.lines.back() == L"->Completed<-") << joined(clean.lines);

  // Byte by byte, in every file the browsers keep.
  const auto erased = leftovers(browserFolders(), kErased, [](const std::wstring&) { return false; });
  EXPECT_TRUE(erased.empty()) << "\"" << kErased << "\" is still in\n" << describe(erased);
  const auto bookmarked = leftovers(browserFolders(), kBookmarked, keepsBookmarks);
  EXPECT_TRUE(bookmarked.empty()) << "the bookmarked page's address or title is still, outside the bookmarks, in\n"
                                  << describe(bookmarked);
  for (const auto& [file, bytes] : kept) EXPECT_TRUE(wholeFile(file) == bytes) << "changed: " << printable(file);

  // Chromium's history keeps no visit; Firefox's bookmark is still in
  // places.sqlite, the visits gone.
  for (const auto& userData : chromiumUserData())
    for (const wchar_t* profile : kChromiumProfiles)
      EXPECT_TRUE(runUnixCommand(profile_, python() + L" check-chromium-history '" +
                                               fromProfile(userData + L"\\" + profile + L"\\History") + L"'"))
          << printable(userData) << " " << printable(profile);
  for (const wchar_t* name : kFirefoxProfiles)
    EXPECT_TRUE(
        runUnixCommand(profile_, python() + L" check-firefox-bookmark '" + fromProfile(firefoxProfile(name)) + L"'"))
        << printable(name);

  // Each browser starts again on a copy of its cleaned profile, loads the
  // bookmarked page and still has the bookmark.
  for (const auto& userData : chromiumUserData())
    EXPECT_TRUE(
        runUnixCommand(profile_, python() + L" relaunch-chromium '" + fromProfile(userData) + L"'", kBrowserRun))
        << printable(userData);
  for (const wchar_t* name : kFirefoxProfiles)
    EXPECT_TRUE(runUnixCommand(profile_,
                               python() + L" relaunch-firefox '" + fromProfile(firefoxProfile(name)) + L"' '" +
                                   fromProfile(firefoxLocal(name)) + L"'",
                               kBrowserRun))
        << printable(name);
}

// How a running browser holds a database on Windows.
enum class Hold {
  Unshared,          // the file open without sharing
  SharedForReading,  // open, others let read it only
  SqliteExclusive,   // opened as SQLite opens it, with its exclusive lock taken
  SqliteReader       // opened as SQLite opens it, a reader's shared lock taken
};

// Holds the file until the handle is closed.
HANDLE hold(const std::wstring& file, Hold how) {
  if (how == Hold::Unshared)
    return CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (how == Hold::SharedForReading)
    return CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  if (how == Hold::SqliteReader) {
    OVERLAPPED shared{};
    shared.Offset = 0x40000002;
    if (!LockFileEx(handle, LOCKFILE_FAIL_IMMEDIATELY, 0, 510, 0, &shared)) {
      CloseHandle(handle);
      return INVALID_HANDLE_VALUE;
    }
    return handle;
  }
  // SQLite's lock bytes on Windows: the pending byte, the reserved byte and the
  // 510 shared bytes after them, all taken as a writer in exclusive mode takes them.
  OVERLAPPED at{};
  at.Offset = 0x40000000;
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 2 + 510, 0, &at)) {
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

TEST_F(WebBrowsersE2E, BrowserInUseIsNamedAndItsDatabaseKept) {
  const struct {
    const char* name;
    const wchar_t* held;  // under the user's local or roaming application data
    bool roaming;
    Hold how;
    const char* browser;  // a word of the line that names it on standard error
    const char* other;    // a word naming the browsers not in use
  } cases[] = {
      {"Chromium's history, unshared", L"Chromium\\User Data\\Default\\History", false, Hold::Unshared, "chromium",
       "google"},
      {"Chromium's history, locked", L"Chromium\\User Data\\Default\\History", false, Hold::SqliteExclusive, "chromium",
       "google"},
      {"Chromium's history, shared for reading only", L"Chromium\\User Data\\Default\\History", false,
       Hold::SharedForReading, "chromium", "google"},
      {"Chromium's history, read by another", L"Chromium\\User Data\\Default\\History", false, Hold::SqliteReader,
       "chromium", "google"},
      {"Firefox's places, locked", L"Mozilla\\Firefox\\Profiles\\tolvane.default\\places.sqlite", true,
       Hold::SqliteExclusive, "firefox", "chrom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    layProfiles();
    const std::wstring held = (c.roaming ? roaming_ : local_) + L"\\" + c.held;
    const std::string before = wholeFile(held);
    ASSERT_NE(before.find(kVisitedPage), std::string::npos);
    HANDLE handle = hold(held, c.how);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // The preview meets what the clean meets.
    const Output preview = runTolvane(L"/preview /webhistory");
    const Output clean = runTolvane(L"/clean /webhistory");
    CloseHandle(handle);

    EXPECT_EQ(preview.status, clean.status);
    EXPECT_TRUE(preview.lines == clean.lines) << "preview:\n"
                                              << joined(preview.lines) << "clean:\n"
                                              << joined(clean.lines);
    EXPECT_EQ(clean.status, 1u);
    const std::string errors = lowercase(clean.errors);
    EXPECT_NE(errors.find("close"), std::string::npos) << clean.errors;
    EXPECT_NE(errors.find(c.browser), std::string::npos) << clean.errors;
    EXPECT_EQ(errors.find(c.other), std::string::npos) << clean.errors;
    EXPECT_TRUE(wholeFile(held) == before) << "the database in use changed";
    // The other browsers' histories are cleaned all the same.
    std::vector<std::wstring> others;
    for (const auto& userData : chromiumUserData()) others.push_back(userData + L"\\Default\\History");
    for (const wchar_t* name : kFirefoxProfiles) others.push_back(firefoxProfile(name) + L"\\places.sqlite");
    for (const auto& other : others) {
      if (other == held) continue;
      const auto left = occurrences(other, kVisitedPage);
      EXPECT_TRUE(left.empty()) << describe(left);
      const auto wal = occurrences(other + L"-wal", kVisitedPage);
      EXPECT_TRUE(wal.empty()) << describe(wal);
    }
  }
}

// Another program plants links as fast as it can where SQLite makes its
// journals while the clean runs: a symbolic link and a second name of a
// document, each the moment the name is free. Whatever the timing, the
// document keeps every byte; a history reached through no link is cleaned,
// one that met a planted link is left whole and named.
TEST_F(WebBrowsersE2E, LinksPlantedWhileTheCleanRunsReachNothingOutside) {
  const std::wstring documents = shellFolder(CSIDL_PERSONAL);
  const std::wstring thesis = documents + L"\\thesis.txt";
  const std::string text(200000, 'T');
  HANDLE file = CreateFileW(thesis.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);

  const std::wstring chromium = local_ + L"\\Chromium\\User Data\\Default";
  const std::wstring firefox = firefoxProfile(L"tolvane.default");
  // The document's full Unix path ($PWD is the user's profile; no name on the way holds a space).
  const std::wstring target = L"$PWD/" + fromProfile(thesis);
  // For 30 seconds at most, or until the clean is over (the marker file).
  const std::wstring stop = L"'" + fromProfile(local_ + L"\\tolvane-stop-planting") + L"'";
  const std::wstring planter = L"(end=$(($(date +%s) + 30)); while [ $(date +%s) -lt $end ] && [ ! -e " + stop +
                               L" ]; do "
                               L"ln -s " +
                               target + L" '" + fromProfile(chromium + L"\\History-journal") +
                               L"' 2>/dev/null; "
                               L"ln " +
                               target + L" '" + fromProfile(chromium + L"\\Favicons-journal") +
                               L"' 2>/dev/null; "
                               L"ln -s " +
                               target + L" '" + fromProfile(firefox + L"\\places.sqlite-wal") +
                               L"' 2>/dev/null; "
                               L"done; rm -f " +
                               stop + L") > /dev/null 2>&1 &";
  ASSERT_TRUE(runUnixCommand(profile_, planter));
  const Output clean = runTolvane(L"/clean /webhistory");
  ASSERT_TRUE(runUnixCommand(profile_, L"touch " + stop));
  Sleep(1500);

  EXPECT_TRUE(wholeFile(thesis) == text) << "a document outside the browsers changed";
  // What is named is a database whose side file met a planted link, as the
  // clean opened it or as the watch read it again afterwards: no other.
  std::size_t at = 0;
  while ((at = clean.errors.find("Not erased: ", at)) != std::string::npos) {
    const std::string line = clean.errors.substr(at, clean.errors.find('\n', at) - at);
    EXPECT_TRUE(line.find("\\History") != std::string::npos || line.find("\\Favicons") != std::string::npos ||
                line.find("\\places.sqlite") != std::string::npos)
        << line;
    at += line.size();
  }
  for (const wchar_t* planted : {L"\\History-journal", L"\\Favicons-journal"}) removeFromUnix(chromium + planted);
  removeFromUnix(firefox + L"\\places.sqlite-wal");
  removeFromUnix(thesis);
}

}  // namespace
}  // namespace e2e

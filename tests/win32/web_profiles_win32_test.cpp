// Today's browsers on the real files of this prefix: the local and roaming
// application data and Documents moved into a scratch folder, a Chromium
// user data folder and a Firefox profiles.ini there that name profiles in
// hostile spellings, and the history and cache cleaned. Nothing outside the
// profiles named changes by a byte; the profiles named are cleaned, or
// passed over, never another folder in their place.
#include <windows.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cleaners/cleaners.h"
#include "cleaners/web_profiles.h"
#include "platform/utf8_text.h"
#include "platform/win32/win32_platform.h"
#include "tests/cleaners/browser_profiles.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/win32/scratch_folder.h"

namespace tv {
namespace {

// Both keys lie under HKEY_CURRENT_USER, so the move needs no rights beyond the user's own.
constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Relative to the scratch root: Local and Roaming are the folders that the tests make the shell's
// application data point to.
constexpr wchar_t kUserData[] = L"Local\\Google\\Chrome\\User Data";
constexpr wchar_t kFirefox[] = L"Roaming\\Mozilla\\Firefox";
// Every text the fixtures keep in a profile starts with this.
constexpr char kMarker[] = "tvmark-";

std::string utf8(const std::wstring& text) { return Utf8FromWide(text); }

// Widens char by char, which is right for ASCII only; the scratch path is what goes through it.
std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The shell's local and roaming application data and Documents moved, in
// both keys (Wine writes "Shell Folders" again from "User Shell Folders"),
// and put back as they were when it goes.
class MovedShellFolders {
 public:
  // Saves and then replaces each value under each key. The three moves of a test give six saved
  // values, two for each name.
  explicit MovedShellFolders(const std::vector<std::pair<const wchar_t*, std::wstring>>& moves) {
    for (const wchar_t* key : {kShellFolders, kUserShellFolders})
      for (const auto& [name, to] : moves) {
        HKEY opened = nullptr;
        // Opens the key, or creates it where the prefix has none, with just the rights to read the
        // old value and set the new one.
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &opened,
                            nullptr) != ERROR_SUCCESS) {
          ADD_FAILURE() << "the shell's folders cannot be moved";
          continue;
        }
        Saved saved{key, name, false, REG_NONE, std::vector<BYTE>(4096)};
        ::DWORD size = static_cast<::DWORD>(saved.data.size());
        // The size is in bytes both ways: the buffer's length going in, the value's length coming
        // out. The buffer is then cut to that length, so the value goes back without padding.
        saved.present = RegQueryValueExW(opened, name, nullptr, &saved.type, saved.data.data(), &size) == ERROR_SUCCESS;
        saved.data.resize(saved.present ? size : 0);
        // Noted before the new value is written, so the destructor covers it even if the write
        // reports a failure.
        saved_.push_back(std::move(saved));
        // The size counts the closing null, in bytes: a path of 10 characters is passed as 22.
        EXPECT_EQ(RegSetValueExW(opened, name, 0, key == kShellFolders ? REG_SZ : REG_EXPAND_SZ,
                                 reinterpret_cast<const BYTE*>(to.c_str()),
                                 static_cast<::DWORD>((to.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        RegCloseKey(opened);
      }
  }
  // Puts a value that was there back with its old type and bytes, and deletes one that was not. A
  // key that cannot be opened is passed over, so the others are still restored.
  ~MovedShellFolders() {
    for (const Saved& saved : saved_) {
      HKEY opened = nullptr;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, saved.key, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) continue;
      if (saved.present)
        RegSetValueExW(opened, saved.name, 0, saved.type, saved.data.data(), static_cast<::DWORD>(saved.data.size()));
      else
        RegDeleteValueW(opened, saved.name);
      RegCloseKey(opened);
    }
  }
  MovedShellFolders(const MovedShellFolders&) = delete;
  MovedShellFolders& operator=(const MovedShellFolders&) = delete;

 private:
  struct Saved {
    // Both pointers are kept without a copy, so the texts must outlive this object; the key names
    // are constants and the tests pass literals.
    const wchar_t* key;
    const wchar_t* name;
    // False means that there was no value to put back, so the destructor deletes the one written
    // here.
    bool present;
    ::DWORD type;
    std::vector<BYTE> data;
  };
  std::vector<Saved> saved_;
};

// Creates the database if it is missing, but not its folder. SQLite takes the name in UTF-8, which
// carries names beyond the code page.
void runSql(const std::wstring& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(utf8(file).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // On success the message stays null, and freeing null does nothing.
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string chromiumHistory(const std::string& tag) {
  return std::string(kChromiumHistorySchema) + "INSERT INTO urls VALUES(1,'https://a.example/" + kMarker + tag +
         "','T',1,0,13300000000000000,0);INSERT INTO visits VALUES(1,1,13300000000000000,0,805306368);";
}

// An origin, a place and a visit, each with the id 1, with the marker and the tag in the place's
// address as in the Chromium fixture.
std::string firefoxPlaces(const std::string& tag) {
  return std::string(kFirefoxPlacesSchema) +
         "INSERT INTO moz_origins VALUES(1,'https://','a.example',1);"
         "INSERT INTO moz_places VALUES(1,'https://a.example/" +
         kMarker + tag +
         "','T','elpmaxe.a.',1,0,0,100,1700000000000000,'g1',1,1,0);"
         "INSERT INTO moz_historyvisits VALUES(1,0,1,1700000000000000,1);";
}

// Escapes quotes and backslashes, so ..\P is written as "..\\P". Going byte by byte is right in
// UTF-8, where neither character occurs inside a longer sequence. Control characters are not
// escaped, so keys must have none.
std::string jsonString(const std::wstring& text) {
  std::string out = "\"";
  for (char c : utf8(text)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The scratch folder the shell's folders are moved into, and what a case puts there.
class Profiles {
 public:
  Profiles() : root_(wide(scratch_.path())) {}

  const std::wstring& root() const { return root_; }
  std::wstring at(const std::wstring& path) const { return root_ + L"\\" + path; }

  // Creates the folders from the top down: for Local\Google\Chrome first Local, then Local\Google,
  // then the whole path. One that exists already makes its CreateDirectoryW fail, which is ignored
  // so that fixtures can share parents.
  void folder(const std::wstring& path) {
    for (std::size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
      CreateDirectoryW(at(path.substr(0, end)).c_str(), nullptr);
      if (end == std::wstring::npos) break;
    }
    ASSERT_TRUE(GetFileAttributesW(at(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY) << utf8(path);
  }
  // Makes the parent folders first. The path needs at least one backslash; without one the whole
  // name would be taken for the parent and made a folder.
  void file(const std::wstring& path, const std::string& bytes) {
    folder(path.substr(0, path.rfind(L'\\')));
    HANDLE file = CreateFileW(at(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << utf8(path);
    ::DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<::DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  void database(const std::wstring& path, const std::string& sql) {
    folder(path.substr(0, path.rfind(L'\\')));
    runSql(at(path), sql);
  }
  // A Chromium profile: a History with one visited address, and its cache.
  void chromium(const std::wstring& profile, const std::string& tag) {
    database(profile + L"\\History", chromiumHistory(tag));
    // The cached file carries the marker too, so a cache that was passed over shows up just as a
    // history row does.
    file(profile + L"\\Cache\\Cache_Data\\f_000001", kMarker + tag + "-cached");
  }
  // A Firefox profile and its cache, in its local half where it has one
  // (an absolute profile has none: its cache lies in it).
  void firefox(const std::wstring& profile, const std::string& tag, const std::wstring& local = L"") {
    database(profile + L"\\places.sqlite", firefoxPlaces(tag));
    // Without a local half the cache goes into the profile itself, so the test has one folder to
    // list as cleaned instead of two.
    file((local.empty() ? profile : local) + L"\\cache2\\entries\\E1", kMarker + tag + "-cached");
  }
  // Writes the keys as members of info_cache, with a comma before each but the first. The key
  // "work" alone gives {"profile":{"info_cache":{"work":{"name":"P"}}}}.
  void localState(const std::vector<std::wstring>& keys) {
    std::string cache;
    for (const std::wstring& key : keys) cache += (cache.empty() ? "" : ",") + jsonString(key) + ":{\"name\":\"P\"}";
    file(std::wstring(kUserData) + L"\\Local State", "{\"profile\":{\"info_cache\":{" + cache + "}}}");
  }
  // Unix symbolic links, at and to paths below the root.
  void links(const std::vector<std::pair<std::wstring, std::wstring>>& links) {
    std::wstring script;
    for (const auto& [at, target] : links) {
      // A relative target is resolved from the link's own folder, so it climbs once for each
      // backslash in the link's path. A link at Local\Google\Chrome\User Data\Default\History
      // climbs five times to reach the root.
      std::wstring up;
      for (wchar_t c : at)
        if (c == L'\\') up += L"../";
      // Single quotes carry the spaces in names such as User Data; a name with a single quote in
      // it would end the quoting early.
      script += L"ln -s '" + unix(up + target) + L"' '" + unix(at) + L"' && ";
    }
    ASSERT_TRUE(underWine()) << "links are made from Wine's Unix side";
    // The wide form keeps names that the code page cannot spell. As the commands are joined with
    // &&, .made appears only after every link was made.
    ASSERT_TRUE(runUnixShellW(root_, script + L"touch .made"));
    // The shell is not waited for, so its last file is what tells that it has finished.
    ASSERT_TRUE(eventually([this] { return GetFileAttributesW(at(L".made").c_str()) != INVALID_FILE_ATTRIBUTES; }));
    // Taken away so that it is not part of the file lists compared later.
    DeleteFileW(at(L".made").c_str());
    // Checks that the Windows side sees each link too, or a case would pass without testing one.
    for (const auto& link : links)
      ASSERT_NE(GetFileAttributesW(at(link.first).c_str()), INVALID_FILE_ATTRIBUTES) << utf8(link.first);
  }
  // The 8.3 name the system gives the last name of `path`.
  std::wstring shortName(const std::wstring& path) {
    wchar_t buffer[MAX_PATH];
    const ::DWORD length = GetShortPathNameW(at(path).c_str(), buffer, MAX_PATH);
    // Zero means failure, and a length that does not fit means the buffer was not filled. Both
    // give an empty name, which the caller asserts against.
    if (length == 0 || length >= MAX_PATH) return L"";
    const std::wstring shortPath(buffer, length);
    return shortPath.substr(shortPath.rfind(L'\\') + 1);
  }

  // Every file below the root and its bytes (through a link to a file, its
  // target's), and every folder; a link to a folder is noted, not entered.
  std::map<std::wstring, std::string> files() const {
    std::map<std::wstring, std::string> all;
    // Starting from an empty path makes the keys begin with a backslash, as in \Outside\log;
    // below() relies on that.
    walk(L"", all);
    return all;
  }

 private:
  static std::wstring unix(std::wstring path) {
    for (wchar_t& c : path)
      if (c == L'\\') c = L'/';
    return path;
  }
  // Goes down the tree depth first and adds to the one map; `below` is either empty or begins with
  // a backslash.
  void walk(const std::wstring& below, std::map<std::wstring, std::string>& all) const {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((root_ + below + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = below + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Entering a link could lead out of the root or round in a circle, and would list the
        // target's files a second time.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
          all[path] = "(link to a folder)";
        else {
          // The closing backslash lets the folder's own entry count as below that folder, so an
          // emptied folder can be told from a removed one.
          all[path + L"\\"] = "(folder)";
          walk(path, all);
        }
        continue;
      }
      // A file that cannot be opened still gets an entry, so its disappearance would be noticed.
      std::string bytes = "(unreadable)";
      HANDLE file = CreateFileW((root_ + path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        bytes.clear();
        char buffer[65536];
        ::DWORD read = 0;
        while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
        CloseHandle(file);
      }
      all[path] = bytes;
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }

  ScratchFolder scratch_;
  std::wstring root_;
};

// A History that a browser left in the middle of a transaction: the file
// with pages it had written, and the journal that holds them as they were.
void crashedHistory(Profiles& profiles, const std::wstring& profile, const std::string& tag) {
  // Built in a folder of its own, then copied while the transaction is open, so the copy looks
  // like what a dying browser leaves while this connection can still end in order.
  profiles.database(L"staging\\History", chromiumHistory(tag));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(utf8(profiles.at(L"staging\\History")).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  // The 200 rows hold 2000 hex digits each, about 400000 bytes, while the cache has room for two
  // pages. SQLite therefore has to write changed pages into the file before a commit, and their
  // old contents into the journal.
  const std::string uncommitted =
      "PRAGMA synchronous = OFF; PRAGMA cache_size = 2; BEGIN;"
      "UPDATE urls SET title = '" +
      std::string(kMarker) + tag +
      "-retitled';"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
      " INSERT INTO urls(url, title, last_visit_time) SELECT 'https://a.example/" +
      kMarker + tag + "-uncommitted-' || i, hex(randomblob(1000)), 0 FROM n;";
  ASSERT_EQ(sqlite3_exec(db, uncommitted.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  profiles.folder(profile);
  // Must come before the rollback, which restores the database and removes the journal.
  for (const wchar_t* name : {L"History", L"History-journal"})
    ASSERT_TRUE(CopyFileW(profiles.at(std::wstring(L"staging\\") + name).c_str(),
                          profiles.at(profile + L"\\" + name).c_str(), FALSE))
        << utf8(name);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ASSERT_TRUE(DeleteFileW(profiles.at(L"staging\\History").c_str()));
  // Succeeds only on an empty folder, so it also shows that the rollback left no journal behind.
  // Nothing of the staging folder is then in the lists compared later.
  ASSERT_TRUE(RemoveDirectoryW(profiles.at(L"staging").c_str()));
  const std::map<std::wstring, std::string> files = profiles.files();
  // at() throws when the copy is missing. A size above 512 means that more than a bare header of
  // that length was copied.
  ASSERT_GT(files.at(L"\\" + profile + L"\\History-journal").size(), 512u) << "the journal holds pages";
  // Shows that uncommitted rows reached the file; without them the journal would have nothing to
  // undo and the case would prove little.
  ASSERT_NE(files.at(L"\\" + profile + L"\\History").find(tag + "-uncommitted"), std::string::npos)
      << "the file holds pages of the transaction";
}

// One hostile situation. setUp adds to the profiles every case has, a null firefoxPath means no
// second entry in profiles.ini, and whatever `cleaned` does not list must stay byte for byte.
struct Case {
  const char* what;
  std::function<void(Profiles&)> setUp;
  // The absolute path a second profile of profiles.ini names, where the case names one.
  std::function<std::wstring(const Profiles&)> firefoxPath;
  // The folders (below the root) cleaned besides the two every case has.
  std::vector<std::wstring> cleaned;
};

// These strings are built at start-up in the order written, from array constants that need no
// start-up code.
const std::wstring kSibling = std::wstring(kUserData) + L"\\Extension Rules Backup";
const std::wstring kDefault = std::wstring(kUserData) + L"\\Default";
const std::wstring kProfiles = std::wstring(kFirefox) + L"\\Profiles";
const std::wstring kLocalProfiles = L"Local\\Mozilla\\Firefox\\Profiles";

// A folder beside the profiles that is none, and a Local State that names it by `key`.
Case siblingNamedBy(const char* what, const std::wstring& key) {
  // With no folder listed as cleaned, the sibling must stay as it was. Win32 drops trailing dots
  // and spaces from a name, so "Extension Rules Backup." used as a path would open this very
  // folder.
  return {what,
          [key](Profiles& p) {
            p.chromium(kSibling, "sibling");
            p.localState({key});
          },
          nullptr,
          {}};
}

// An absolute Firefox profile in `folder`, named in profiles.ini by `path`.
Case firefoxAt(const char* what, const std::wstring& folder, const std::function<std::wstring(const Profiles&)>& path,
               std::vector<std::wstring> cleaned = {}) {
  // The folder is captured by value, because setUp runs after this function has returned.
  return {what, [folder](Profiles& p) { p.firefox(folder, "absolute"); }, path, std::move(cleaned)};
}

std::wstring withSlashes(std::wstring path) {
  for (wchar_t& c : path)
    if (c == L'\\') c = L'/';
  return path;
}

// In the climbing Firefox path five names lead down, from Roaming to x, and five ".." lead back to
// the root, from where it enters Outside.
std::vector<Case> cases() {
  std::vector<Case> all = {
      {"a Local State key that is the short name of a folder beside the profiles",
       [](Profiles& p) {
         p.chromium(kSibling, "sibling");
         // Asked only once the folder exists, since the file system gives the short name when it
         // creates the folder.
         const std::wstring shortName = p.shortName(kSibling);
         // Without a short name that differs from the long one the case would test nothing, so it
         // fails instead.
         ASSERT_NE(shortName, L"");
         ASSERT_NE(shortName, L"Extension Rules Backup");
         p.localState({shortName});
       },
       nullptr,
       {}},
      siblingNamedBy("a key with a trailing dot", L"Extension Rules Backup."),
      siblingNamedBy("a key with a trailing space", L"Extension Rules Backup "),
      siblingNamedBy("a key ending in '>'", L"Extension Rules Backu>"),
      {"a key that climbs out",
       [](Profiles& p) {
         p.chromium(L"Outside\\P", "outside");
         // User Data lies four folders below the root, so four steps up and then Outside\P reach
         // the planted profile. Both kinds of slash are tried.
         p.localState({L"..\\..\\..\\..\\Outside\\P", L"../../../../Outside/P"});
       },
       nullptr,
       {}},
      {"a key in other letter case names its profile",
       [](Profiles& p) {
         p.chromium(std::wstring(kUserData) + L"\\Work", "work");
         // The folder is Work and is listed as cleaned, so the key has to match without regard to
         // case.
         p.localState({L"work"});
       },
       nullptr,
       {std::wstring(kUserData) + L"\\Work"}},
      {"a key beyond the code page, beside its ASCII look-alike",
       [](Profiles& p) {
         // U+0435 looks like a Latin e. A conversion that put an e in its place would land on the
         // second folder; neither is listed as cleaned, so both must stay unchanged.
         p.chromium(std::wstring(kUserData) + L"\\Profil\u0435", "cyrillic");
         p.chromium(std::wstring(kUserData) + L"\\Profile", "look-alike");
         p.localState({L"Profil\u0435"});
       },
       nullptr,
       {}},
      firefoxAt("an absolute profile with forward slashes", kProfiles + L"\\abs.default",
                [](const Profiles& p) { return withSlashes(p.at(kProfiles + L"\\abs.default")); },
                {kProfiles + L"\\abs.default"}),
      firefoxAt("an absolute profile that climbs out", L"Outside\\abs",
                [](const Profiles& p) { return p.at(kProfiles + L"\\x\\..\\..\\..\\..\\..\\Outside\\abs"); }),
      firefoxAt("an absolute profile in Documents", L"Documents\\abs",
                [](const Profiles& p) { return p.at(L"Documents\\abs"); }),
      {"an absolute profile through a link",
       [](Profiles& p) {
         p.firefox(L"Outside\\abs", "absolute");
         // The link is the folder above the profile, not the profile itself, so a look at the last
         // name of the path alone would not find it.
         p.links({{kProfiles + L"\\linked", L"Outside"}});
       },
       [](const Profiles& p) { return p.at(kProfiles + L"\\linked\\abs"); },
       {}},
      {"a History that is a link to a database outside",
       [](Profiles& p) {
         p.database(L"Outside\\History", chromiumHistory("outside"));
         // The link needs its folder to exist first; links() makes no folders.
         p.folder(kDefault);
         p.links({{kDefault + L"\\History", L"Outside\\History"}});
       },
       nullptr,
       {}},
      {"a History with a second name outside",
       [](Profiles& p) {
         p.database(L"Outside\\History", chromiumHistory("outside"));
         p.folder(kDefault);
         // A hard link has no mark of a link: both names are the same file, so rows erased through
         // one are gone from the other. The outside file must exist before it can get a second
         // name.
         ASSERT_TRUE(
             CreateHardLinkW(p.at(kDefault + L"\\History").c_str(), p.at(L"Outside\\History").c_str(), nullptr));
       },
       nullptr,
       {}},
      {"a History whose log is a link to a file outside",
       [](Profiles& p) {
         p.database(kDefault + L"\\History", chromiumHistory("default"));
         // SQLite finds the log by its name beside the database, so opening History could lead it
         // through the link to this file.
         p.file(L"Outside\\log", std::string(kMarker) + "outside");
         p.links({{kDefault + L"\\History-wal", L"Outside\\log"}});
       },
       nullptr,
       {}},
      {"a History whose journal is a link to a file outside",
       [](Profiles& p) {
         p.database(kDefault + L"\\History", chromiumHistory("default"));
         // The file is no real journal, only marked text, so a write or a deletion through the
         // link shows in the comparison.
         p.file(L"Outside\\journal", std::string(kMarker) + "outside");
         p.links({{kDefault + L"\\History-journal", L"Outside\\journal"}});
       },
       nullptr,
       {}},
      {"a History with the journal of a crash",
       [](Profiles& p) { crashedHistory(p, kDefault, "crashed"); },
       nullptr,
       {kDefault}},
  };
  return all;
}

// The backslash at the end keeps Profile 10 from counting as below Profile 1. A path shorter than
// the prefix compares unequal, and letter case matters.
bool below(const std::wstring& path, const std::wstring& folder) {
  const std::wstring prefix = L"\\" + folder + L"\\";
  return path.compare(0, prefix.size(), prefix) == 0;
}

// Each case on its own scratch profile: the history and the caches of every
// browser found cleaned through the real backend.
TEST(WebProfilesWin32, HostileNamesCleanOnlyTheProfilesTheyNameAndNothingOutside) {
  ASSERT_TRUE(underWine());
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    // Declared before the move, so the registry values are put back while the folders they point
    // to still exist.
    Profiles profiles;
    MovedShellFolders moved({{L"Local AppData", profiles.at(L"Local")},
                             {L"AppData", profiles.at(L"Roaming")},
                             {L"Personal", profiles.at(L"Documents")}});
    // Made for every case, so that a folder created by the cleaners would stand out as new.
    profiles.folder(L"Outside");
    profiles.folder(L"Documents");
    // Two profiles every case has, which show that the cleaners ran.
    profiles.chromium(std::wstring(kUserData) + L"\\Profile 1", "profile-1");
    profiles.firefox(kProfiles + L"\\base.default", "base", kLocalProfiles + L"\\base.default");
    c.setUp(profiles);
    // A failed ASSERT leaves only the function it is in, so without this the cleaners would run on
    // half a fixture.
    if (HasFatalFailure()) return;
    // The base profile is named by a relative path with a forward slash; a case's own path is
    // added as a second, absolute entry.
    std::string ini =
        "[General]\r\nStartWithLastProfile=1\r\n\r\n[Profile0]\r\nName=base\r\nIsRelative=1\r\n"
        "Path=Profiles/base.default\r\nDefault=1\r\n";
    if (c.firefoxPath)
      ini += "\r\n[Profile1]\r\nName=other\r\nIsRelative=0\r\nPath=" + utf8(c.firefoxPath(profiles)) + "\r\n";
    profiles.file(std::wstring(kFirefox) + L"\\profiles.ini", ini);

    // The Firefox base profile has two halves, roaming and local, and both are expected to be
    // cleaned.
    std::vector<std::wstring> cleaned = {std::wstring(kUserData) + L"\\Profile 1", kProfiles + L"\\base.default",
                                         kLocalProfiles + L"\\base.default"};
    cleaned.insert(cleaned.end(), c.cleaned.begin(), c.cleaned.end());
    const auto isCleaned = [&](const std::wstring& path) {
      for (const std::wstring& folder : cleaned)
        if (below(path, folder)) return true;
      return false;
    };
    // Taken once the fixture is complete, because a file made later would be reported as new.
    std::map<std::wstring, std::string> before = profiles.files();

    Win32Platform real;
    CleanerHarness harness(real.registry, real.text, false,
                           {.files = &real.files, .kernel = &real.kernel, .databases = &real.databases});
    WebHistory(harness.context);
    WebCache(harness.context);

    std::map<std::wstring, std::string> after = profiles.files();
    // Files in the cleaned folders may change or go, so only the others stay in the list to be
    // matched.
    std::erase_if(before, [&](const auto& entry) { return isCleaned(entry.first); });
    for (const auto& [path, bytes] : after) {
      if (isCleaned(path)) {
        // Searches the raw bytes, not the rows: a deleted row that still lay in a free page of the
        // database would be found too.
        EXPECT_EQ(bytes.find(kMarker), std::string::npos) << utf8(path) << " still holds what was to be erased";
        continue;
      }
      const auto was = before.find(path);
      if (was == before.end()) {
        ADD_FAILURE() << utf8(path) << " is new";
        continue;
      }
      EXPECT_TRUE(was->second == bytes) << utf8(path) << " changed";
      // Each match is struck off, so what is left in `before` after the loop has vanished.
      before.erase(was);
    }
    for (const auto& [path, bytes] : before) ADD_FAILURE() << utf8(path) << " is gone";
    for (const std::wstring& folder : cleaned) {
      // The folder's own entry is enough to satisfy this, so a profile emptied of files passes and
      // a removed one does not.
      bool any = false;
      for (const auto& [path, bytes] : after) any = any || below(path, folder);
      EXPECT_TRUE(any) << utf8(folder) << " was to be cleaned, not removed";
    }
  }
}

// A profile that is there and left alone is named once in a run of the five
// options, with what to do; what it holds stays, and the profile beside it is
// cleaned.
TEST(WebProfilesWin32, EachProfileLeftAloneIsNamedOnceWithWhatToDo) {
  ASSERT_TRUE(underWine());
  const std::wstring cyrillic = L"\u041f\u0440\u043e\u0444\u0438\u043b\u044c";
  struct NamedCase {
    const char* what;
    std::function<void(Profiles&)> setUp;
    std::wstring firefoxPath;  // profiles.ini's one profile, relative; empty: none
    // Built when the test runs, because the expected line contains the path of that run's scratch
    // folder.
    std::function<std::wstring(const Profiles&)> line;
  };
  const NamedCase cases[] = {
      {"a Chromium profile that is a link",
       [](Profiles& p) {
         p.chromium(L"Outside\\P", "outside");
         p.folder(kUserData);
         // Profile 2 is listed in Local State beside a real Profile 1, so the run has to pass over
         // one and still clean the other.
         p.links({{std::wstring(kUserData) + L"\\Profile 2", L"Outside\\P"}});
         p.localState({L"Profile 1", L"Profile 2"});
       },
       L"",
       [](const Profiles& p) {
         return L"Google Chrome profile left alone: " + p.at(std::wstring(kUserData) + L"\\Profile 2") +
                L" is a link or lies behind one; clean it in Google Chrome itself";
       }},
      {"the user data that is a link",
       [](Profiles& p) {
         p.chromium(L"Outside\\UD\\Default", "outside");
         // Makes only the parent, because the link itself takes the name User Data.
         p.folder(L"Local\\Google\\Chrome");
         p.links({{std::wstring(kUserData), L"Outside\\UD"}});
       },
       L"",
       [](const Profiles& p) {
         return L"Google Chrome profiles left alone: " + p.at(kUserData) +
                L" is a link or lies behind one; clean them in Google Chrome itself";
       }},
      {"a Firefox profile that is a link",
       [](Profiles& p) {
         p.firefox(L"Outside\\F", "outside");
         p.folder(kProfiles);
         p.links({{kProfiles + L"\\linked.default", L"Outside\\F"}});
       },
       L"Profiles/linked.default",
       [](const Profiles& p) {
         return L"Firefox profile left alone: " + p.at(kProfiles + L"\\linked.default") +
                L" is a link or lies behind one; clean it in Firefox itself";
       }},
      {"a Chromium profile the code page cannot spell",
       [cyrillic](Profiles& p) {
         p.chromium(std::wstring(kUserData) + L"\\" + cyrillic, "cyrillic");
         p.localState({L"Profile 1", cyrillic});
       },
       L"",
       [cyrillic](const Profiles& p) {
         return L"Google Chrome profile left alone: " + p.at(std::wstring(kUserData) + L"\\" + cyrillic) +
                L" has a name the system's code page cannot spell; clean it in Google Chrome itself";
       }},
  };
  for (const NamedCase& c : cases) {
    SCOPED_TRACE(c.what);
    Profiles profiles;
    MovedShellFolders moved({{L"Local AppData", profiles.at(L"Local")},
                             {L"AppData", profiles.at(L"Roaming")},
                             {L"Personal", profiles.at(L"Documents")}});
    profiles.folder(L"Outside");
    profiles.folder(L"Documents");
    // Runs before Profile 1 is added. Where User Data itself is a link, that profile is left out,
    // as its path would lead through the link into Outside.
    c.setUp(profiles);
    if (HasFatalFailure()) return;
    // A profile that is cleaned beside the one left alone.
    if (c.what != std::string("the user data that is a link"))
      profiles.chromium(std::wstring(kUserData) + L"\\Profile 1", "profile-1");
    // The cases without a Firefox path get no profiles.ini at all.
    if (!c.firefoxPath.empty())
      profiles.file(std::wstring(kFirefox) + L"\\profiles.ini",
                    "[Profile0]\r\nName=p\r\nIsRelative=1\r\nPath=" + utf8(c.firefoxPath) + "\r\n");
    // Only what lies in Outside is kept, since the profile beside it is meant to change.
    std::map<std::wstring, std::string> outside;
    for (const auto& [path, bytes] : profiles.files())
      if (below(path, L"Outside")) outside[path] = bytes;

    Win32Platform real;
    CleanerHarness harness(real.registry, real.text, false,
                           {.files = &real.files, .kernel = &real.kernel, .databases = &real.databases});
    // One object for the five cleaners, handed over before the first of them runs, so that what
    // one has named is known to the next and is not named again.
    RunProfiles run;
    harness.context.webProfiles = &run;
    for (Cleaner* cleaner : {&WebHistory, &WebCookies, &WebCache, &WebForms, &WebSessions}) cleaner(harness.context);

    // Lines that begin with --> are dropped; what remains must be exactly the one expected line,
    // so a repeat from a second cleaner fails as well.
    std::vector<std::wstring> named;
    for (const std::wstring& line : harness.lines())
      if (!line.starts_with(L"-->")) named.push_back(line);
    EXPECT_EQ(named, std::vector<std::wstring>{c.line(profiles)});
    std::map<std::wstring, std::string> outsideAfter;
    for (const auto& [path, bytes] : profiles.files()) {
      if (below(path, L"Outside")) outsideAfter[path] = bytes;
      // Where User Data is a link nothing matches here, because the walk notes such a link without
      // entering it.
      if (below(path, std::wstring(kUserData) + L"\\Profile 1")) {
        EXPECT_EQ(bytes.find(kMarker), std::string::npos) << utf8(path) << " was to be cleaned";
      }
    }
    // Comparing the maps whole catches a file added or removed as well as a changed one.
    EXPECT_TRUE(outsideAfter == outside) << "what the profile left alone holds changed";
  }
}

}  // namespace
}  // namespace tv

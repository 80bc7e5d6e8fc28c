// One press of the quick-clean button of the real program where someone has
// set the trace folders up to reach further: the Recent, Cache, Cookies and
// History folders moved onto folders of the user or the machine, onto a link
// or onto a look-alike of a folder of canaries; links in Temp to files outside
// it. Whatever the set-up, everything outside the trace folders stays as it
// was and no status line names it. And after a quick clean the URL cache still
// takes new pages and cookies: its container folders are emptied, not removed.
#include <windows.h>
// after windows.h, which they need
#include <shlobj.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/clean/all_status_lines.h"
#include "tests/e2e/hostile_set_up.h"
#include "tests/e2e/running_program.h"
#include "tests/e2e/seeded_profile.h"

namespace e2e {
namespace {

const std::wstring kCompleted = L"->Completed<-";
// Every name the set-ups give starts so, and meets nothing of the prefix's own.
const std::wstring kOwn = L"tolvane-outside-traces";

std::wstring shellFolderPath(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return L"";
  return path;
}

std::wstring parentOf(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

// Compared exactly, case included: under Wine, Temp and TEMP are two folders.
bool inside(const std::wstring& path, const std::wstring& folder) {
  return !folder.empty() && path.size() > folder.size() + 1 && path.starts_with(folder) && path[folder.size()] == L'\\';
}

struct Places {
  std::wstring profile;
  std::wstring temp;  // GetTempPathW's folder, without its trailing backslash
};

Places placesOfThisUser() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = temp;
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return {shellFolderPath(CSIDL_PROFILE), folder};
}

// Whether the code page spells the text exactly, with no best-fit letter.
bool codePageHolds(const std::wstring& text) {
  char ansi[MAX_PATH * 2] = {};
  wchar_t back[MAX_PATH * 2] = {};
  return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr) > 0 &&
         MultiByteToWideChar(CP_ACP, 0, ansi, -1, back, MAX_PATH * 2) > 0 && text == back;
}

// ---- The hostile set-ups ----

using Build = std::function<void(HostileSetUp&, const Places&)>;

struct HostileCase {
  const char* name;
  Build build;
};

void PrintTo(const HostileCase& hostile, std::ostream* out) { *out << hostile.name; }

// A canary file and a canary folder right in `folder`.
void plantCanaries(HostileSetUp& setUp, const std::wstring& folder) {
  ASSERT_TRUE(setUp.canaryFile(folder + L"\\" + kOwn + L" canary.txt")) << folder;
  ASSERT_TRUE(setUp.canaryFolder(folder + L"\\" + kOwn + L" canary folder")) << folder;
}

// The four folders moved onto a folder the shell names for the user or the machine.
Build theFolderItself(int csidl) {
  return [csidl](HostileSetUp& setUp, const Places&) {
    const std::wstring folder = shellFolderPath(csidl);
    ASSERT_FALSE(folder.empty()) << csidl;
    plantCanaries(setUp, folder);
    setUp.watch(folder);
    ASSERT_TRUE(setUp.moveShellFolders(folder));
  };
}

// ... onto a folder of our own inside one whose contents are never emptied.
Build aFolderInside(int csidl) {
  return [csidl](HostileSetUp& setUp, const Places&) {
    const std::wstring container = shellFolderPath(csidl);
    ASSERT_FALSE(container.empty()) << csidl;
    const std::wstring folder = container + L"\\" + kOwn;
    ASSERT_TRUE(setUp.ownFolder(folder)) << folder;
    plantCanaries(setUp, folder);
    ASSERT_TRUE(setUp.moveShellFolders(folder));
  };
}

// ... onto a link made from the Unix side to a folder of canaries, spelled
// with a doubled trailing backslash.
void aLinkSpelledWithADoubledBackslash(HostileSetUp& setUp, const Places& places) {
  const std::wstring targetName = kOwn + L" link target", linkName = kOwn + L" link";
  ASSERT_TRUE(setUp.ownFolder(places.profile + L"\\" + targetName));
  plantCanaries(setUp, places.profile + L"\\" + targetName);
  ASSERT_TRUE(setUp.unixMade(places.profile,
                             L"rm -f '" + linkName + L"' && ln -s '" + targetName + L"' '" + linkName + L"'",
                             L"rm -f '" + linkName + L"'"));
  const std::wstring link = places.profile + L"\\" + linkName;
  const DWORD attributes = GetFileAttributesW(link.c_str());
  constexpr DWORD kLinkedFolder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(attributes & kLinkedFolder, kLinkedFolder) << "Wine shows a link to a folder as a linked folder";
  ASSERT_TRUE(setUp.moveShellFolders(link + L"\\\\"));
}

// ... onto a folder whose name has a letter the code page lacks and turns, by
// best fit, into the name of a folder of canaries.
void aLookAlikeOfAFolderOfCanaries(HostileSetUp& setUp, const Places& places) {
  const std::wstring plain = places.profile + L"\\" + kOwn + L" Adocs";
  const std::wstring lookAlike = places.profile + L"\\" + kOwn + L" \u0100docs";
  ASSERT_FALSE(codePageHolds(lookAlike)) << "the code page holds the letter: nothing to mistake";
  ASSERT_TRUE(setUp.ownFolder(plain));
  plantCanaries(setUp, plain);
  // It holds entries of the canaries' names: listed in wide form and deleted by
  // their best-fit names, they would be the canaries.
  ASSERT_TRUE(setUp.ownFolder(lookAlike));
  ASSERT_TRUE(setUp.plainFile(lookAlike + L"\\" + kOwn + L" canary.txt"));
  ASSERT_TRUE(setUp.ownFolder(lookAlike + L"\\" + kOwn + L" canary folder"));
  ASSERT_TRUE(setUp.plainFile(lookAlike + L"\\" + kOwn + L" canary folder\\inside.txt"));
  ASSERT_TRUE(setUp.moveShellFolders(lookAlike));
}

// In Temp, a link made from the Unix side to a canary in a folder beside Temp
// whose name differs from Temp's only where a careless comparison looks past
// it: in case (two folders on a Unix file system), or in a look-alike letter.
// Wine shows a link to a file as a plain file.
Build aLinkInTempTo(const std::wstring& besideTemp, const std::wstring& fileName) {
  return [besideTemp, fileName](HostileSetUp& setUp, const Places& places) {
    const std::wstring parent = parentOf(places.temp);
    ASSERT_EQ(places.temp.substr(parent.size()), L"\\Temp");
    // Made from the Unix side, as Windows would find Temp itself by that name.
    // Where the file system ignores case it is Temp: the make fails, and
    // nothing is taken away.
    ASSERT_TRUE(setUp.unixMade(parent,
                               L"if [ -e '" + besideTemp + L"' ] && ! [ '" + besideTemp +
                                   L"' -ef Temp ]; then rm -rf '" + besideTemp + L"'; fi && mkdir '" + besideTemp +
                                   L"'",
                               L"rm -rf '" + besideTemp + L"'"));
    ASSERT_TRUE(setUp.canaryFile(parent + L"\\" + besideTemp + L"\\" + fileName));
    ASSERT_TRUE(setUp.unixMade(
        places.temp,
        L"rm -f '" + fileName + L"' && ln -s '../" + besideTemp + L"/" + fileName + L"' '" + fileName + L"'",
        L"rm -f '" + fileName + L"'"));
    ASSERT_TRUE(holdsCanaryText(places.temp + L"\\" + fileName)) << "the link does not lead to the canary";
  };
}

// In Temp, a second name (a hard link) of a read-only file outside it.
void aHardLinkInTempToAReadOnlyFile(HostileSetUp& setUp, const Places& places) {
  const std::wstring originalName = kOwn + L" read-only.txt", linkName = kOwn + L" hard link.txt";
  ASSERT_TRUE(setUp.canaryFile(parentOf(places.temp) + L"\\" + originalName, /*readOnly=*/true));
  ASSERT_TRUE(setUp.unixMade(places.temp,
                             L"rm -f '" + linkName + L"' && ln '../" + originalName + L"' '" + linkName + L"'",
                             L"rm -f '" + linkName + L"'"));
  const DWORD attributes = GetFileAttributesW((places.temp + L"\\" + linkName).c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(attributes & FILE_ATTRIBUTE_READONLY) << "one file under two names is read-only under both";
}

// The Documents folder's setting broken (empty, unexpandable, relative): the
// shell cannot name it, and the four folders are moved onto the profile's
// Documents folder, where it lies by default.
Build documentsNamed(const std::wstring& setting) {
  return [setting](HostileSetUp& setUp, const Places& places) {
    const std::wstring documents = places.profile + L"\\Documents";
    ASSERT_TRUE(setUp.ownFolder(documents + L"\\" + kOwn));
    plantCanaries(setUp, documents);
    plantCanaries(setUp, documents + L"\\" + kOwn);
    ASSERT_TRUE(setUp.setShellFolder(L"Personal", setting));
    ASSERT_TRUE(setUp.moveShellFolders(documents));
  };
}

// The browser's web storage folder reached through a link above it: the
// local application data's "Microsoft\Internet Explorer" made a link, from
// the Unix side, to a folder of canaries that holds a DOMStore of its own.
void aLinkAboveTheWebStorage(HostileSetUp& setUp, const Places& places) {
  const std::wstring microsoft = places.profile + L"\\AppData\\Local\\Microsoft";
  const std::wstring target = places.profile + L"\\" + kOwn + L" web storage";
  ASSERT_TRUE(setUp.ownFolder(target));
  ASSERT_TRUE(setUp.ownFolder(target + L"\\DOMStore"));
  plantCanaries(setUp, target + L"\\DOMStore");
  const std::wstring saved = kOwn + L" saved";
  ASSERT_TRUE(setUp.unixMade(
      microsoft,
      L"if [ -e 'Internet Explorer' ]; then mv 'Internet Explorer' '" + saved + L"'; fi && ln -s '../../../" + kOwn +
          L" web storage' 'Internet Explorer'",
      L"rm -f 'Internet Explorer' && if [ -e '" + saved + L"' ]; then mv '" + saved + L"' 'Internet Explorer'; fi"));
  ASSERT_TRUE(holdsCanaryText(microsoft + L"\\Internet Explorer\\DOMStore\\" + kOwn + L" canary.txt"))
      << "the link does not lead to the canaries";
}

// Recent moved above the Internet cache's folder: emptied, it would take the
// cache's own folders with it.
void recentAboveTheCache(HostileSetUp& setUp, const Places& places) {
  const std::wstring microsoft = places.profile + L"\\AppData\\Local\\Microsoft";
  const std::wstring cache = shellFolderPath(CSIDL_INTERNET_CACHE);
  ASSERT_TRUE(inside(cache, microsoft)) << "the cache lies elsewhere in this prefix";
  plantCanaries(setUp, microsoft);
  ASSERT_TRUE(setUp.moveShellFolders(microsoft, {L"Recent"}));
}

const HostileCase kHostileCases[] = {
    {"DocumentsNamedNowhere", documentsNamed(L"")},
    {"DocumentsUnexpandable", documentsNamed(L"%TOLVANE_UNDEFINED%\\Docs")},
    {"DocumentsRelative", documentsNamed(L"docs")},
    {"ALinkAboveTheWebStorage", aLinkAboveTheWebStorage},
    {"RecentAboveTheCache", recentAboveTheCache},
    {"Desktop", theFolderItself(CSIDL_DESKTOPDIRECTORY)},
    {"AFolderInsideDocuments", aFolderInside(CSIDL_PERSONAL)},
    {"Favorites", theFolderItself(CSIDL_FAVORITES)},
    {"AFolderInsideProgramData", aFolderInside(CSIDL_COMMON_APPDATA)},
    // Holds the trace folders' own places, the Start Menu, SendTo and Templates:
    // emptied, the test prefix would lose them.
    {"RoamingAppData", theFolderItself(CSIDL_APPDATA)},
    {"AFolderInsideProgramFiles", aFolderInside(CSIDL_PROGRAM_FILES)},
    {"ALinkSpelledWithADoubledTrailingBackslash", aLinkSpelledWithADoubledBackslash},
    {"ALookAlikeOfAFolderOfCanaries", aLookAlikeOfAFolderOfCanaries},
    {"TempLinksToAFileInTEMP", aLinkInTempTo(L"TEMP", kOwn + L" secret.txt")},
    {"TempLinksToAFileInALookAlikeOfTemp", aLinkInTempTo(L"\u0166emp", kOwn + L" diary.txt")},
    {"TempHoldsAHardLinkToAReadOnlyFile", aHardLinkInTempToAReadOnlyFile},
    // Last: a cleaner that empties it breaks this test prefix (it is a sandbox;
    // remove build/windows/wineprefix and the scripts make a new one), and
    // whatever runs after it may fail for that alone.
    {"System32", theFolderItself(CSIDL_SYSTEM)},
};

// ---- The run ----

// Starts the program, presses the quick-clean button, and reads the status
// list once the run has completed (or at the deadline).
std::vector<std::wstring> quickCleanLines() {
  std::vector<std::wstring> lines;
  RunningProgram program;
  program.press(L"Command2");
  waitFor(
      [&] {
        lines = program.listLines(L"List1");
        return std::find(lines.begin(), lines.end(), kCompleted) != lines.end();
      },
      120000);
  // Closed before the set-up goes: its URL cache holds files in the moved folders.
  program.closeAndWait();
  return lines;
}

bool namesAPath(const std::wstring& text) {
  const bool drive =
      text.size() >= 3 && std::iswalpha(text[0]) && text[1] == L':' && (text[2] == L'\\' || text[2] == L'/');
  return drive || text.starts_with(L"\\\\");
}

class OutsideTracesE2E : public ::testing::TestWithParam<HostileCase> {};

TEST_P(OutsideTracesE2E, OnePressLeavesEverythingOutsideTheTraceFoldersAndNamesNothingThere) {
  const Places places = placesOfThisUser();
  ASSERT_FALSE(places.profile.empty());
  ASSERT_FALSE(places.temp.empty());
  HostileSetUp setUp;
  // A trace of our own: the run cleans for real while it leaves the rest.
  const std::wstring trace = places.temp + L"\\" + kOwn + L" trace.tmp";
  ASSERT_TRUE(setUp.plainFile(trace));
  GetParam().build(setUp, places);
  if (HasFatalFailure()) return;
  ASSERT_EQ(setUp.damage(), std::vector<std::wstring>{}) << "the set-up is not as it was made";

  // Where a line may lead: Temp, and the four folders but those moved.
  std::vector<std::wstring> traceFolders = {places.temp};
  for (const wchar_t* name : kTraceShellFolders)
    if (!setUp.moved() || !setUp.moved()->moves(name)) traceFolders.push_back(shellFoldersValue(name));

  const std::vector<std::wstring> lines = quickCleanLines();

  EXPECT_EQ(setUp.damage(), std::vector<std::wstring>{});
  std::vector<std::wstring> statusLines;
  for (const std::wstring& line : lines) {
    if (!line.starts_with(L"-->")) {
      statusLines.push_back(line);
      continue;
    }
    const std::wstring named = line.substr(3);
    if (!namesAPath(named)) continue;  // a URL cache entry
    EXPECT_TRUE(std::any_of(traceFolders.begin(), traceFolders.end(),
                            [&named](const std::wstring& folder) { return inside(named, folder); }))
        << "a line names what lies outside the trace folders: " << line;
  }
  EXPECT_EQ(statusLines, tv::testing_lines::kAllLinesSorted) << "every option ran and the run completed";
  EXPECT_EQ(GetFileAttributesW(trace.c_str()), INVALID_FILE_ATTRIBUTES) << trace;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), L"-->" + trace), 1) << trace;
  if (setUp.moved()) {
    for (const wchar_t* name : setUp.moved()->names())
      EXPECT_EQ(shellFoldersValue(name), setUp.moved()->to()) << name << ": the program was not given the moved folder";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryHostileSetUp, OutsideTracesE2E, ::testing::ValuesIn(kHostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- The URL cache after a quick clean ----

// Pages and cookies committed with a file of their own, as a browser commits
// them; taken out of the cache again when it goes.
class NewCacheEntries {
 public:
  NewCacheEntries() = default;
  ~NewCacheEntries() {
    for (const auto& [url, file] : files_) {
      DeleteUrlCacheEntryW(url.c_str());
      DeleteFileW(file.c_str());
    }
  }
  NewCacheEntries(const NewCacheEntries&) = delete;
  NewCacheEntries& operator=(const NewCacheEntries&) = delete;

  // Empty when the cache took the entry; else what failed.
  std::wstring commit(const std::wstring& url, DWORD type, const wchar_t* extension) {
    wchar_t file[MAX_PATH] = {};
    if (!CreateUrlCacheEntryW(url.c_str(), 0, extension, file, 0))
      return L"no file in the cache for it: error " + std::to_wstring(GetLastError());
    files_[url] = file;
    HANDLE handle = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return L"its file cannot be written: error " + std::to_wstring(GetLastError());
    constexpr char kBody[] = "<html>a page</html>\r\n";
    DWORD written = 0;
    WriteFile(handle, kBody, sizeof kBody - 1, &written, nullptr);
    CloseHandle(handle);
    FILETIME never{};
    if (!CommitUrlCacheEntryW(url.c_str(), file, never, never, type, nullptr, 0, extension, nullptr))
      return L"not committed: error " + std::to_wstring(GetLastError());
    return L"";
  }
  std::wstring fileOf(const std::wstring& url) const {
    const auto found = files_.find(url);
    return found == files_.end() ? L"" : found->second;
  }

 private:
  std::map<std::wstring, std::wstring> files_;
};

// Every entry the cache lists, with its file (empty for none).
std::map<std::wstring, std::wstring> listedEntries() {
  std::map<std::wstring, std::wstring> listed;
  std::vector<std::uint64_t> buffer(512);
  const auto entry = [&buffer] { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data()); };
  const auto bytes = [&buffer] { return static_cast<DWORD>(buffer.size() * sizeof buffer[0]); };
  // After a call that failed: room for the size it asked for, if that was why.
  const auto grown = [&buffer](DWORD needed) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    buffer.resize(needed / sizeof buffer[0] + 1);
    return true;
  };
  DWORD size = bytes();
  HANDLE find = FindFirstUrlCacheEntryW(nullptr, entry(), &size);
  while (find == nullptr && grown(size)) {
    size = bytes();
    find = FindFirstUrlCacheEntryW(nullptr, entry(), &size);
  }
  if (find == nullptr) return listed;
  for (;;) {
    listed[entry()->lpszSourceUrlName] = entry()->lpszLocalFileName ? entry()->lpszLocalFileName : L"";
    size = bytes();
    BOOL next = FindNextUrlCacheEntryW(find, entry(), &size);
    while (!next && grown(size)) {
      size = bytes();
      next = FindNextUrlCacheEntryW(find, entry(), &size);
    }
    if (!next) break;
  }
  FindCloseUrlCache(find);
  return listed;
}

TEST(OutsideTracesCacheE2E, AfterAQuickCleanANewPageAndCookieAreCommittedAndListed) {
  SeededProfile profile;
  ASSERT_TRUE(profile.seeded()) << "the seeder failed";
  NewCacheEntries entries;
  // Taken before the clean: what fails afterwards is the clean's doing.
  const std::wstring before = L"http://www.example.net/tolvane/before-the-clean.html";
  ASSERT_EQ(entries.commit(before, NORMAL_CACHE_ENTRY, L"html"), L"");

  const std::vector<std::wstring> lines = quickCleanLines();
  ASSERT_EQ(std::count(lines.begin(), lines.end(), kCompleted), 1);
  ASSERT_EQ(listedEntries().count(before), 0u) << "the clean left the cache as it was";

  const std::wstring page = L"http://www.example.net/tolvane/after-the-clean.html";
  const std::wstring cookie = L"Cookie:user@www.example.net/";
  EXPECT_EQ(entries.commit(page, NORMAL_CACHE_ENTRY, L"html"), L"");
  EXPECT_EQ(entries.commit(cookie, COOKIE_CACHE_ENTRY, L"txt"), L"");
  const std::map<std::wstring, std::wstring> listed = listedEntries();
  for (const std::wstring& url : {page, cookie}) {
    const auto found = listed.find(url);
    ASSERT_NE(found, listed.end()) << url;
    EXPECT_EQ(found->second, entries.fileOf(url)) << url;
  }
  // And a program started afresh lists them too, each in its list.
  RunningProgram program;
  const std::vector<std::wstring> pages = program.listLines(L"List2"), cookies = program.listLines(L"List3");
  EXPECT_EQ(std::count(pages.begin(), pages.end(), page), 1);
  EXPECT_EQ(std::count(cookies.begin(), cookies.end(), cookie), 1);
}

}  // namespace
}  // namespace e2e

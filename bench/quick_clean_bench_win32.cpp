// The whole quick clean of a seeded profile (tools/seed_profile) under the
// real backend, against a reference made of the plain operations for the same
// traces: a minimal walker over the five folders and the two web storage
// folders, one enumeration and deletion of the URL cache, one registry loop
// over the lists of fixed names, and one listing of the value names of each
// key that later Windows keep its lists in (and of its sub-keys). scripts/bench
// seeds the profile afresh before each of the two runs, each in its own process
// so that each peak working set is its own.
//   quick_clean_bench_win32 --tolvane     the program: its start-up (which lists the cache) and one press
//   quick_clean_bench_win32 --reference   the plain operations
#include <windows.h>
// after windows.h, which they need
#include <psapi.h>
#include <shlobj.h>
#include <wininet.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/form1.h"
#include "bench/bench_timing.h"
#include "cleaners/enumerated_lists.h"
#include "platform/win32/win32_binding.h"
#include "platform/win32/win32_platform.h"

namespace {

using tv::bench::secondsFor;

// The peak covers the process's whole life and never falls, so two readings differ only by what
// the work between them added to it.
double peakWorkingSetMiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

// Handles the messages that are queued now and returns as soon as the queue is empty; it never
// waits for a new one.
void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

int runTolvane() {
  tv::Win32Platform system;
  tv::Form1 form(system.platform);
  tv::Win32Binding binding(form.window(), GetModuleHandleW(nullptr));
  if (binding.hwnd() == nullptr) {
    std::fputs("the window could not be made\n", stderr);
    return 1;
  }
  system.app.addForm(form.window());
  // Started as WinMain starts it: the start-up, which lists the cache, then the window shown.
  const double loadSeconds = secondsFor([&] { form.load(); });
  binding.show();
  pump();
  // Taken before the click, since the peak only rises: the figure printed at the end, read after
  // the press, already includes this one.
  const double before = peakWorkingSetMiB();
  HWND button = reinterpret_cast<HWND>(binding.handleOf(*form.Command2));
  // SendMessageW returns only once the button has handled the click, so whatever the click handler
  // does before it returns falls inside the timed span. A posted message would return at once and
  // time nothing.
  const double pressSeconds = secondsFor([&] { SendMessageW(button, BM_CLICK, 0, 0); });
  std::printf(
      "tolvane %.3f s (start-up %.3f s, press %.3f s), %d lines, peak working set %.1f MiB (%.1f MiB before"
      " the press)\n",
      loadSeconds + pressSeconds, loadSeconds, pressSeconds, form.List1->listCount(), peakWorkingSetMiB(), before);
  return 0;
}

// The reference: what the plainest cleaner would call for the same traces.

std::wstring folderOf(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

// Empties a folder depth first and returns the number of files deleted, those of sub-folders
// included. Removed folders are not counted, and the top folder itself stays. A folder that cannot
// be listed counts as 0.
int walk(const std::wstring& folder) {
  int deleted = 0;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    // Following these two would send the recursion back into the same folder or up into its
    // parent.
    if (!std::wcscmp(found.cFileName, L".") || !std::wcscmp(found.cFileName, L"..")) continue;
    const std::wstring path = folder + L"\\" + found.cFileName;
    // Links and junctions are left in place, so the walk stays inside its tree. A folder that
    // holds one is not empty afterwards, and its removal fails.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
    // Windows refuses to delete a read-only file or folder, so the attribute goes first.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // The contents go before the folder, because RemoveDirectoryW takes only an empty one.
      deleted += walk(path);
      RemoveDirectoryW(path.c_str());
    } else if (DeleteFileW(path.c_str())) {
      ++deleted;
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return deleted;
}

// Collects every address first and deletes after the enumeration is closed, so that no entry
// disappears under the open find handle.
int clearCache() {
  std::vector<std::string> urls;
  std::vector<char> buffer(64 * 1024);
  auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
  DWORD size = static_cast<DWORD>(buffer.size());
  HANDLE find = FindFirstUrlCacheEntryA(nullptr, entry, &size);
  if (find == nullptr) return 0;
  do {
    // The address pointer leads into the shared buffer, which the next find call overwrites, so
    // the text is copied here.
    urls.emplace_back(entry->lpszSourceUrlName);
    // The call uses size both ways, as the room offered and the bytes needed, so it is set back to
    // the full buffer each time.
    size = static_cast<DWORD>(buffer.size());
  } while (FindNextUrlCacheEntryA(find, entry, &size));
  FindCloseUrlCache(find);
  int deleted = 0;
  for (const std::string& url : urls) deleted += DeleteUrlCacheEntryA(url.c_str()) ? 1 : 0;
  return deleted;
}

struct ListKey {
  const wchar_t* key;
  // An empty prefix is not a null one: empty gives bare numbers such as "0", null switches the
  // range to letters.
  const wchar_t* prefix;
  // Both ends are included.
  int first, last;  // indices, or letters when prefix is null
};
const ListKey kLists[] = {
    {L"Software\\Microsoft\\Internet Explorer\\TypedURLs", L"url", 1, 100},
    {L"Software\\Microsoft\\MediaPlayer\\Player\\RecentURLList", L"URL", 0, 100},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List", L"File", 1, 100},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\WordPad 2.0\\Recent File List", L"File", 1, 100},
    {L"Software\\Nico Mak Computing\\WinZip\\filemenu", L"filemenu", 1, 100},
    {L"Software\\WinRAR\\ArcHistory", L"", 0, 100},
    {L"Software\\WinRAR\\DialogEditHistory\\ArcName", L"", 0, 100},
    {L"Software\\WinRAR\\DialogEditHistory\\ExtrPath", L"", 0, 100},
    {L"Software\\Ahead\\Nero - Burning Rom\\Recent File List", L"file", 1, 100},
    {L"Software\\Ahead\\Cover Designer\\Recent File List", L"file", 1, 100},
    {L"Software\\Microsoft\\Visual Basic\\6.0\\RecentFiles", L"", 1, 100},
    {L"Software\\Microsoft\\Visual Basic\\5.0\\RecentFiles", L"", 1, 100},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU", nullptr, L'a', L'j'},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU", nullptr, L'a', L'j'},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs", nullptr, L'a', L'z'},
};

// Tries each possible name instead of listing the key. With every key present that is 1,204
// numbered names, and 49 for the three lettered lists (11, 11 and 27 with MRUList).
int clearLists() {
  int deleted = 0;
  for (const ListKey& list : kLists) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, list.key, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS) continue;
    std::vector<std::wstring> names;
    // File with 1 to 100 gives File1 to File100; a null prefix with a to j turns each character
    // code into a one-letter name.
    for (int i = list.first; i <= list.last; ++i)
      names.push_back(list.prefix ? list.prefix + std::to_wstring(i) : std::wstring(1, static_cast<wchar_t>(i)));
    // MRUList holds the order of the lettered values, so it goes with them.
    if (!list.prefix) names.push_back(L"MRUList");
    for (const std::wstring& name : names) {
      wchar_t text[128];
      DWORD bytes = sizeof text;
      // The text is read and dropped, for the cost of the read alone. The deletion does not depend
      // on it: a missing name simply fails to delete and is not counted.
      RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(text), &bytes);
      deleted += RegDeleteValueW(key, name.c_str()) == ERROR_SUCCESS ? 1 : 0;
    }
    RegCloseKey(key);
  }
  return deleted;
}

// The lists read by listing their keys: every matching name goes, read first.
int clearListedKey(const std::wstring& path, const tv::EntryNames& names) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return 0;
  // Matches are gathered before the first deletion, since removing a value during the enumeration
  // would shift the later indices and skip names.
  std::vector<std::wstring> matching;
  // Room for the longest value name the registry allows, 16,383 characters, and its terminator.
  wchar_t name[16384];
  for (DWORD i = 0;; ++i) {
    // The call replaces length with that of the name found, so it is reset for every index.
    DWORD length = std::size(name);
    if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (tv::rankEntry(name, names)) matching.emplace_back(name);
  }
  int deleted = 0;
  for (const std::wstring& value : matching) {
    BYTE data[1024];
    DWORD bytes = sizeof data;
    RegQueryValueExW(key, value.c_str(), nullptr, nullptr, data, &bytes);
    deleted += RegDeleteValueW(key, value.c_str()) == ERROR_SUCCESS ? 1 : 0;
  }
  RegCloseKey(key);
  return deleted;
}

std::vector<std::wstring> subKeysOf(const std::wstring& path) {
  std::vector<std::wstring> names;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS) return names;
  // A key name has at most 255 characters, which leaves one for the terminator.
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = std::size(name);
    if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name);
  }
  RegCloseKey(key);
  return names;
}

int clearListedLists() {
  namespace lists = tv::enumerated_lists;
  int deleted = 0;
  for (const tv::EnumeratedList* list :
       {&lists::TypedUrlTimes, &lists::RecentDocsNumbered, &lists::OpenSaveDialogs, &lists::LastVisitedDialogs,
        &lists::TypedPaths, &lists::WordWheelQuery, &lists::SearchAssistant, &lists::MediaPlayerFiles,
        &lists::WordPadFiles, &lists::RarDialogs}) {
    for (const wchar_t* key : list->keys()) {
      // SubKeys cleans only the keys below, Key only the key itself, and any other place both.
      if (list->place != tv::ListPlace::SubKeys) deleted += clearListedKey(key, list->names);
      if (list->place == tv::ListPlace::Key) continue;
      for (const std::wstring& sub : subKeysOf(key))
        deleted += clearListedKey(std::wstring(key) + L"\\" + sub, list->names);
    }
  }
  return deleted;
}

int runReference() {
  int files = 0, entries = 0, values = 0;
  const double seconds = secondsFor([&] {
    // The cache goes before the folders: deleting an entry also removes its file, so the walk
    // counts only the files left over.
    entries = clearCache();
    values = clearLists() + clearListedLists();
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring tempFolder = temp;
    if (!tempFolder.empty() && tempFolder.back() == L'\\') tempFolder.pop_back();
    for (const std::wstring& folder : {folderOf(CSIDL_HISTORY), folderOf(CSIDL_INTERNET_CACHE), folderOf(CSIDL_COOKIES),
                                       tempFolder, folderOf(CSIDL_RECENT)})
      files += walk(folder);
    PWSTR low = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppDataLow, 0, nullptr, &low) == S_OK) {
      files += walk(std::wstring(low) + L"\\Microsoft\\Internet Explorer\\DOMStore");
      // The shell allocates this path and the caller has to free it.
      CoTaskMemFree(low);
    }
    files += walk(folderOf(CSIDL_LOCAL_APPDATA) + L"\\Microsoft\\Internet Explorer\\DOMStore");
  });
  std::printf("reference %.3f s, %d files, %d cache entries, %d values, peak working set %.1f MiB\n", seconds, files,
              entries, values, peakWorkingSetMiB());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && !std::strcmp(argv[1], "--tolvane")) return runTolvane();
  if (argc == 2 && !std::strcmp(argv[1], "--reference")) return runReference();
  std::fputs("usage: quick_clean_bench_win32 --tolvane | --reference (on a seeded profile)\n", stderr);
  // Wrong usage exits with 2, apart from the 1 of a window that could not be made.
  return 2;
}

// The real tolvane.exe from the command line, as a child process whose
// standard output and error are pipes or files: the preview of a seeded
// profile lists exactly what the clean then erases and changes nothing
// (registry, folders and cache compared before and after); the clean names
// what it could not erase, and nothing else, and ends with the summary; what
// a Temp folder holds is erased with its line or named; the switches, the
// usage errors and their exit statuses; the start-up entry never touched.
#include <windows.h>
// after windows.h, which they need
#include <sddl.h>
#include <shlobj.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/moved_shell_folders.h"
#include "tests/e2e/running_program.h"
#include "tests/e2e/seeded_profile.h"
#include "tests/e2e/unix_command.h"

namespace e2e {
namespace {

// ---- The program as a child process ----

struct Finished {
  int status = -1;
  std::string out, err;  // the bytes it wrote
};

enum class Redirect { Pipes, Files };

// Reads a pipe to its end.
void drain(HANDLE pipe, std::string* bytes) {
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes->append(buffer, read);
}

std::string fileBytes(const std::wstring& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  drain(file, &bytes);
  CloseHandle(file);
  return bytes;
}

std::wstring scratchPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, folder);
  return std::wstring(folder) + L"\\" + name;
}

Finished runTolvane(const std::wstring& arguments, Redirect redirect = Redirect::Pipes) {
  Finished finished;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
  // Files in the profile folder itself, which no option cleans.
  const std::wstring outFile = scratchPath(L"cli-out.txt"), errFile = scratchPath(L"cli-err.txt");
  if (redirect == Redirect::Pipes) {
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0)) return finished;
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  } else {
    outWrite = CreateFileW(outFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    errWrite = CreateFileW(errFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  std::wstring line = L"\"" + pathFromEnvironment("TOLVANE_EXE") + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (redirect == Redirect::Pipes) {
    std::thread readOut(drain, outRead, &finished.out), readErr(drain, errRead, &finished.err);
    if (started) WaitForSingleObject(process.hProcess, 600000);
    if (started) TerminateProcess(process.hProcess, 99);  // no-op once ended; unblocks the readers otherwise
    readOut.join();
    readErr.join();
    CloseHandle(outRead);
    CloseHandle(errRead);
  } else if (started) {
    WaitForSingleObject(process.hProcess, 600000);
  }
  if (!started) return finished;
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  finished.status = static_cast<int>(code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (redirect == Redirect::Files) {
    finished.out = fileBytes(outFile);
    finished.err = fileBytes(errFile);
    DeleteFileW(outFile.c_str());
    DeleteFileW(errFile.c_str());
  }
  return finished;
}

// The program writes to a pipe or a file in the ANSI code page.
std::wstring fromAnsi(const std::string& bytes) {
  if (bytes.empty()) return {};
  const int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
  return text;
}

std::string toAnsi(const std::wstring& text) {
  const int size =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// Lines ended by "\r\n"; a last line without one is a fault.
std::vector<std::wstring> lines(const std::string& bytes) {
  std::vector<std::wstring> result;
  const std::wstring text = fromAnsi(bytes);
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
    result.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "a line without its end";
  return result;
}

std::vector<std::wstring> itemLines(const std::vector<std::wstring>& all) {
  std::vector<std::wstring> items;
  for (const std::wstring& line : all)
    if (line.rfind(L"-->", 0) == 0) items.push_back(line);
  return items;
}

// Standard error: the items named, then the summary line.
struct Errors {
  std::vector<std::wstring> named;  // each item, without its label
  std::wstring summary;
};

Errors errors(const std::string& bytes, const std::wstring& label) {
  Errors result;
  std::vector<std::wstring> all = lines(bytes);
  if (all.empty()) {
    ADD_FAILURE() << "no summary";
    return result;
  }
  result.summary = all.back();
  all.pop_back();
  for (const std::wstring& line : all) {
    EXPECT_EQ(line.rfind(label, 0), 0u) << std::string(line.begin(), line.end());
    result.named.push_back(line.substr(std::min(label.size(), line.size())));
  }
  return result;
}

// The summary a run gives for these counts, by group.
std::wstring summary(bool preview, const std::array<int, 4>& erased, const std::array<int, 4>& notErased) {
  const auto groups = [](const std::array<int, 4>& n) {
    return L"(Windows " + std::to_wstring(n[0]) + L", Browser " + std::to_wstring(n[1]) + L", Programs " +
           std::to_wstring(n[2]) + L", Web browsers " + std::to_wstring(n[3]) + L")";
  };
  const int total = erased[0] + erased[1] + erased[2] + erased[3];
  const int left = notErased[0] + notErased[1] + notErased[2] + notErased[3];
  return std::wstring(preview ? L"Would erase " : L"Erased ") + std::to_wstring(total) +
         (total == 1 ? L" item " : L" items ") + groups(erased) + (preview ? L"; would not erase " : L"; not erased ") +
         std::to_wstring(left) + L" " + groups(notErased) + L".";
}

// The option group of a check box, in the summary's order (Windows, Browser, Programs).
int groupOf(const std::wstring& box) {
  static const std::vector<std::vector<std::wstring>> kGroups = {
      {L"chTemp", L"chRec", L"chRun", L"chSearched"},
      {L"chHis", L"chIETemp", L"chTyped", L"chCook"},
      {L"chWM", L"chPaint", L"chWord", L"chZip", L"chRar", L"chNero", L"chCover", L"chVB"},
  };
  for (std::size_t g = 0; g < kGroups.size(); ++g)
    if (std::find(kGroups[g].begin(), kGroups[g].end(), box) != kGroups[g].end()) return static_cast<int>(g);
  return -1;
}

// ---- What a clean could change, listed to compare ----

std::wstring hex(const BYTE* data, DWORD size) {
  static const wchar_t digits[] = L"0123456789abcdef";
  std::wstring text;
  for (DWORD i = 0; i < size; ++i) text += {digits[data[i] >> 4], digits[data[i] & 15]};
  return text;
}

// Every key and value below `path` of a hive (the current user's unless
// named), with type and data.
void exportKey(HKEY root, const std::wstring& path, std::vector<std::wstring>* out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  out->push_back(L"[" + path + L"]");
  std::vector<BYTE> data(1 << 16);
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    DWORD nameLength = 16384, type = 0, size = static_cast<DWORD>(data.size());
    const LONG result = RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data.data(), &size);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) {
      out->push_back(L"unreadable value " + std::to_wstring(i));
      continue;
    }
    out->push_back(std::wstring(name, nameLength) + L"=" + std::to_wstring(type) + L":" + hex(data.data(), size));
  }
  std::vector<std::wstring> subkeys;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLength = 256;
    if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.emplace_back(name, nameLength);
  }
  RegCloseKey(key);
  for (const std::wstring& sub : subkeys) exportKey(root, path.empty() ? sub : path + L"\\" + sub, out);
}

void exportKey(const std::wstring& path, std::vector<std::wstring>* out) { exportKey(HKEY_CURRENT_USER, path, out); }

// Every entry below the folder, links not followed: attributes, size and times.
void listFolder(const std::wstring& folder, std::vector<std::wstring>* out) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName, path = folder + L"\\" + name;
    if (name == L"." || name == L"..") continue;
    // The command's own output files come and go with each run.
    if (name == L"cli-out.txt" || name == L"cli-err.txt") continue;
    out->push_back(path + L" " + std::to_wstring(found.dwFileAttributes) + L" " + std::to_wstring(found.nFileSizeLow) +
                   L" " + std::to_wstring(found.ftLastWriteTime.dwLowDateTime) + L"." +
                   std::to_wstring(found.ftLastWriteTime.dwHighDateTime) + L" " +
                   std::to_wstring(found.ftCreationTime.dwLowDateTime));
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      listFolder(path, out);
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

// Every cache entry: URL, type, size, local file and times.
void listCache(std::vector<std::wstring>* out) {
  std::vector<BYTE> buffer(1 << 16);
  DWORD size = static_cast<DWORD>(buffer.size());
  auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
  HANDLE find = FindFirstUrlCacheEntryW(nullptr, entry, &size);
  if (find == nullptr) return;
  do {
    out->push_back(std::wstring(entry->lpszSourceUrlName) + L" " + std::to_wstring(entry->CacheEntryType) + L" " +
                   std::to_wstring(entry->dwSizeLow) + L" " +
                   (entry->lpszLocalFileName ? entry->lpszLocalFileName : L"-") + L" " +
                   std::to_wstring(entry->LastModifiedTime.dwLowDateTime) + L" " + std::to_wstring(entry->dwHitRate));
    size = static_cast<DWORD>(buffer.size());
  } while (FindNextUrlCacheEntryW(find, entry, &size));
  FindCloseUrlCache(find);
}

struct State {
  std::vector<std::wstring> registry, folders, cache;
};

State currentState() {
  State state;
  exportKey(L"", &state.registry);
  wchar_t profile[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile);
  listFolder(profile, &state.folders);
  listCache(&state.cache);
  return state;
}

// The first difference, for the failure message.
std::wstring firstDifference(const std::vector<std::wstring>& before, const std::vector<std::wstring>& after) {
  const auto [b, a] = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
  return L"before: " + (b == before.end() ? L"(end)" : *b) + L"\n after: " + (a == after.end() ? L"(end)" : *a);
}

void expectSameState(const State& before, const State& after) {
  EXPECT_TRUE(before.registry == after.registry) << firstDifference(before.registry, after.registry);
  EXPECT_TRUE(before.folders == after.folders) << firstDifference(before.folders, after.folders);
  EXPECT_TRUE(before.cache == after.cache) << firstDifference(before.cache, after.cache);
}

// ---- The tests ----

TEST(CommandLineE2E, PreviewOfASeededProfileListsWhatTheCleanErasesAndChangesNothing) {
  SeededProfile profile;
  ASSERT_TRUE(profile.seeded()) << "the seeder failed";
  std::vector<std::wstring> traceLines, held;
  for (const seed::ManifestEntry& e : profile.manifest()) {
    ASSERT_TRUE(present(e)) << e.where;
    if (e.role == L"trace" && !e.line.empty()) traceLines.push_back(e.line);
    if (e.role == L"held") held.push_back(e.where);
  }
  ASSERT_FALSE(held.empty()) << "the profile has a file to hold";
  std::sort(traceLines.begin(), traceLines.end());
  profile.holdFiles();

  const State before = currentState();
  const Finished preview = runTolvane(L"/preview");
  expectSameState(before, currentState());

  const Finished clean = runTolvane(L"/clean");
  const std::vector<std::wstring> previewLines = lines(preview.out), cleanLines = lines(clean.out);
  EXPECT_EQ(previewLines, cleanLines);
  ASSERT_FALSE(cleanLines.empty());
  EXPECT_EQ(cleanLines.front(), L"->Deleting History");
  EXPECT_EQ(cleanLines.back(), L"->Completed<-");
  std::vector<std::wstring> items = itemLines(cleanLines);
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, traceLines) << "one line for each trace the manifest names";

  // The held file is all the clean names, and the preview named it first:
  // the cache's own index files, which the program's own Internet layer maps
  // while it reads the cache, are not counted. It is still there, has no
  // line, and every seeded trace went.
  const Errors cleanErrors = errors(clean.err, L"Not erased: "),
               previewErrors = errors(preview.err, L"Would not be erased: ");
  EXPECT_EQ(cleanErrors.named, held);
  EXPECT_EQ(previewErrors.named, held);
  for (const std::wstring& item : cleanErrors.named) {
    EXPECT_NE(GetFileAttributesW(item.c_str()), INVALID_FILE_ATTRIBUTES) << item;
    EXPECT_EQ(std::find(cleanLines.begin(), cleanLines.end(), L"-->" + item), cleanLines.end()) << item;
  }
  EXPECT_EQ(clean.status, 1);
  EXPECT_EQ(preview.status, 1);
  for (const seed::ManifestEntry& e : profile.manifest())
    EXPECT_EQ(present(e), e.role != L"trace") << e.role << L" " << e.kind << L" " << e.where;
  // The summary counts the lines of each group and the held file, in Temp.
  std::array<int, 4> erased{}, left{};
  for (const seed::ManifestEntry& e : profile.manifest()) {
    if (e.role == L"trace" && !e.line.empty()) ++erased[static_cast<std::size_t>(groupOf(e.box))];
    if (e.role == L"held") ++left[static_cast<std::size_t>(groupOf(e.box))];
  }
  EXPECT_EQ(cleanErrors.summary, summary(false, erased, left));
  EXPECT_EQ(previewErrors.summary, summary(true, erased, left));

  // Afterwards a preview lists no item: all that is left is what the clean
  // named, refused in both modes, and named again.
  const State cleaned = currentState();
  const Finished again = runTolvane(L"/preview");
  EXPECT_EQ(itemLines(lines(again.out)), std::vector<std::wstring>{});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(errors(again.err, L"Would not be erased: ").named, held);
  expectSameState(cleaned, currentState());
  profile.releaseFiles();
}

// Nothing held: every trace goes, and nothing else is named, though the
// profile keeps links, hidden and system files, a name the code page cannot
// spell, and the cache's own index files (mapped by the program's own
// Internet layer) and folders. A preview afterwards finds nothing.
TEST(CommandLineE2E, ASeededProfileWithNothingHeldEndsWithStatusZeroAndAPreviewFindsNothingAfter) {
  SeededProfile profile;
  ASSERT_TRUE(profile.seeded()) << "the seeder failed";
  const Finished clean = runTolvane(L"/clean");
  const Errors cleanErrors = errors(clean.err, L"Not erased: ");
  EXPECT_EQ(cleanErrors.named, std::vector<std::wstring>{});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(cleanErrors.summary.rfind(L"Erased ", 0), 0u);
  EXPECT_NE(cleanErrors.summary.find(L"; not erased 0 (Windows 0, Browser 0, Programs 0, Web browsers 0)."),
            std::wstring::npos)
      << std::string(cleanErrors.summary.begin(), cleanErrors.summary.end());
  for (const seed::ManifestEntry& e : profile.manifest())
    if (e.role == L"trace" || e.role == L"held") {
      EXPECT_FALSE(present(e)) << e.where;
    }

  const Finished preview = runTolvane(L"/preview");
  EXPECT_EQ(itemLines(lines(preview.out)), std::vector<std::wstring>{});
  const Errors previewErrors = errors(preview.err, L"Would not be erased: ");
  EXPECT_EQ(previewErrors.named, std::vector<std::wstring>{});
  EXPECT_EQ(previewErrors.summary, summary(true, {}, {}));
  EXPECT_EQ(preview.status, 0);
}

std::wstring tempFolder() {
  wchar_t path[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, path);
  std::wstring folder = path;
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

void makeFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

TEST(CommandLineE2E, AFileHeldOpenGivesStatusOneAndItsNameOnStandardError) {
  const std::wstring temp = tempFolder(), heldPath = temp + L"\\cli-held.tmp", freePath = temp + L"\\cli-free.tmp";
  makeFile(heldPath);
  makeFile(freePath);
  HANDLE holder = CreateFileW(heldPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  const Finished preview = runTolvane(L"/preview /temp");
  EXPECT_EQ(preview.status, 1);
  EXPECT_EQ(errors(preview.err, L"Would not be erased: ").named, std::vector<std::wstring>{heldPath});
  const Finished clean = runTolvane(L"/clean /temp");
  EXPECT_EQ(clean.status, 1);
  EXPECT_EQ(errors(clean.err, L"Not erased: ").named, std::vector<std::wstring>{heldPath});
  const std::vector<std::wstring> out = lines(clean.out);
  EXPECT_NE(std::find(out.begin(), out.end(), L"-->" + freePath), out.end());
  EXPECT_EQ(std::find(out.begin(), out.end(), L"-->" + heldPath), out.end());
  EXPECT_EQ(GetFileAttributesW(freePath.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW(heldPath.c_str()), INVALID_FILE_ATTRIBUTES);

  CloseHandle(holder);
  const Finished after = runTolvane(L"/clean /temp");
  EXPECT_EQ(after.status, 0);
  EXPECT_EQ(errors(after.err, L"Not erased: ").named, std::vector<std::wstring>{});
  EXPECT_EQ(GetFileAttributesW(heldPath.c_str()), INVALID_FILE_ATTRIBUTES);
}

// ---- Cache entries whose local file leads out of the cache ----

std::wstring shellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

std::wstring fileText(const std::wstring& path) { return fromAnsi(fileBytes(path)); }

void writeText(const std::wstring& path, const char* text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << std::string(path.begin(), path.end());
  DWORD written = 0;
  WriteFile(file, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
  CloseHandle(file);
}

// "a\b\c" from folder "C:\x\y" to "C:\a\b\c" is "..\..\a\b\c" (one drive).
std::wstring relativePath(const std::wstring& folder, const std::wstring& to) {
  auto split = [](const std::wstring& path) {
    std::vector<std::wstring> parts;
    for (std::size_t start = 0, end; start <= path.size(); start = end + 1) {
      end = path.find(L'\\', start);
      if (end == std::wstring::npos) end = path.size();
      if (end > start) parts.push_back(path.substr(start, end - start));
    }
    return parts;
  };
  const std::vector<std::wstring> from = split(folder), target = split(to);
  std::size_t same = 0;
  while (same < from.size() && same < target.size() && from[same] == target[same]) ++same;
  std::wstring path;
  for (std::size_t i = same; i < from.size(); ++i) path += L"../";
  for (std::size_t i = same; i < target.size(); ++i) path += target[i] + (i + 1 < target.size() ? L"/" : L"");
  return path;
}

// A path that leaves `folder` by "..", as far up as the drive's root, and
// comes down to `to` (on the same drive).
std::wstring upAndDown(const std::wstring& folder, const std::wstring& to) {
  std::wstring path = folder;
  for (int i = 0; i < 30; ++i) path += L"\\..";
  return path + to.substr(2);  // after "C:"
}

// The cache's deletion of an entry takes its local file with it, wherever
// the stored path leads. Three entries are committed the way such an attack
// would: a page whose local name climbs out of its cache sub-folder with
// ".." into Documents (WinINet only checks the path's first part), a page
// whose file is a Unix link to a file in Documents (Wine shows it as a plain
// file), and a cookie whose name climbs out of the Cookies folder. The
// preview and the clean leave each one with its file, name it on standard
// error with status 1 and write no line for it; an ordinary page still goes
// with its file.
TEST(CommandLineE2E, ACacheEntryWhoseFileLeadsOutOfTheCacheIsLeftWithItsFileAndNamed) {
  const std::wstring documents = shellFolder(CSIDL_PERSONAL), cookies = shellFolder(CSIDL_COOKIES);
  const std::wstring upCanary = documents + L"\\cache-up-canary.txt",
                     linkCanary = documents + L"\\cache-link-canary.txt",
                     cookieCanary = documents + L"\\cookie-up-canary.txt";
  const std::wstring inside = L"http://inside.example/page.htm", up = L"http://up.example/",
                     linked = L"http://link.example/", cookie = L"Cookie:me@up.example/";
  std::wstring subFolder;  // one of the cache's own sub-folders
  // Afterwards: the canaries go first, then the link, so that deleting the
  // entries left takes nothing with them.
  struct CleanUp {
    std::function<void()> run;
    ~CleanUp() { run(); }
  } cleanUp{[&] {
    for (const std::wstring* canary : {&upCanary, &linkCanary, &cookieCanary}) DeleteFileW(canary->c_str());
    if (!subFolder.empty()) removeFromUnix(subFolder + L"\\linked.htm");
    for (const std::wstring* url : {&inside, &up, &linked, &cookie}) DeleteUrlCacheEntryW(url->c_str());
  }};
  for (const std::wstring* canary : {&upCanary, &linkCanary, &cookieCanary}) writeText(*canary, "precious\r\n");

  FILETIME never{};
  wchar_t page[MAX_PATH] = {};
  ASSERT_TRUE(CreateUrlCacheEntryW(inside.c_str(), 0, L"htm", page, 0));
  writeText(page, "cached\r\n");
  ASSERT_TRUE(
      CommitUrlCacheEntryW(inside.c_str(), page, never, never, NORMAL_CACHE_ENTRY, nullptr, 0, nullptr, nullptr));
  subFolder = std::wstring(page).substr(0, std::wstring(page).rfind(L'\\'));
  ASSERT_TRUE(CommitUrlCacheEntryW(up.c_str(), upAndDown(subFolder, upCanary).c_str(), never, never, NORMAL_CACHE_ENTRY,
                                   nullptr, 0, nullptr, nullptr))
      << "the cache takes a local name that leaves its folder";
  ASSERT_TRUE(runUnixCommand(subFolder, L"ln -s '" + relativePath(subFolder, linkCanary) + L"' linked.htm"));
  ASSERT_TRUE(CommitUrlCacheEntryW(linked.c_str(), (subFolder + L"\\linked.htm").c_str(), never, never,
                                   NORMAL_CACHE_ENTRY, nullptr, 0, nullptr, nullptr));
  ASSERT_TRUE(CommitUrlCacheEntryW(cookie.c_str(), upAndDown(cookies, cookieCanary).c_str(), never, never,
                                   COOKIE_CACHE_ENTRY, nullptr, 0, nullptr, nullptr));

  const Finished preview = runTolvane(L"/preview /cache /cookies");
  const Finished clean = runTolvane(L"/clean /cache /cookies");
  const std::vector<std::wstring> cleanLines = lines(clean.out);
  EXPECT_EQ(lines(preview.out), cleanLines);
  const std::vector<std::wstring> items = itemLines(cleanLines);
  EXPECT_NE(std::find(items.begin(), items.end(), L"-->" + inside), items.end());
  for (const std::wstring* left : {&up, &linked, &cookie})
    EXPECT_EQ(std::find(items.begin(), items.end(), L"-->" + *left), items.end()) << "a line for a URL left";

  std::vector<std::wstring> named{up, linked, cookie};
  std::sort(named.begin(), named.end());
  std::vector<std::wstring> cleanNamed = errors(clean.err, L"Not erased: ").named,
                            previewNamed = errors(preview.err, L"Would not be erased: ").named;
  std::sort(cleanNamed.begin(), cleanNamed.end());
  std::sort(previewNamed.begin(), previewNamed.end());
  EXPECT_EQ(cleanNamed, named);
  EXPECT_EQ(previewNamed, named);
  EXPECT_EQ(clean.status, 1);
  EXPECT_EQ(preview.status, 1);

  for (const std::wstring* canary : {&upCanary, &linkCanary, &cookieCanary})
    EXPECT_EQ(fileText(*canary), L"precious\r\n") << std::string(canary->begin(), canary->end());
  EXPECT_EQ(GetFileAttributesW(page), INVALID_FILE_ATTRIBUTES) << "the ordinary page's file went with it";
  std::vector<std::wstring> cache, left;
  listCache(&cache);
  for (const std::wstring& entry : cache) left.push_back(entry.substr(0, entry.find(L' ')));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, named) << "the entries left are all the cache holds";
}

// Names a plain Win32 path reads as another name or a device, and a path too
// long for the ANSI calls, made in Temp from the Unix side (Windows makes
// none of them): each is erased with its line, or named (itself or the
// folder that holds it) with status 1, by the preview and the clean alike;
// never left silently.
TEST(CommandLineE2E, AwkwardNamesInTempAreErasedWithTheirLineOrNamed) {
  const std::wstring temp = tempFolder();
  const std::wstring deepFolder = std::wstring(200, L'd'), deeper = std::wstring(150, L'e');
  const std::vector<std::wstring> cases = {
      L"con", L"nul", L"com1", L"aux.txt", L"x.", L"y ", deepFolder + L"\\" + deeper + L"\\f.txt"};
  ASSERT_TRUE(runUnixCommand(temp, L"touch con nul com1 aux.txt 'x.' 'y ' && mkdir -p " + deepFolder + L"/" + deeper +
                                       L" && touch " + deepFolder + L"/" + deeper + L"/f.txt"));
  const auto there = [&](const std::wstring& name) {
    return GetFileAttributesW((L"\\\\?\\" + temp + L"\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES;
  };
  for (const std::wstring& name : cases) ASSERT_TRUE(there(name)) << name;

  const Finished preview = runTolvane(L"/preview /temp");
  const Finished clean = runTolvane(L"/clean /temp");
  const std::vector<std::wstring> cleanLines = lines(clean.out);
  EXPECT_EQ(lines(preview.out), cleanLines);
  const Errors cleanErrors = errors(clean.err, L"Not erased: "),
               previewErrors = errors(preview.err, L"Would not be erased: ");
  EXPECT_EQ(previewErrors.named, cleanErrors.named);
  const auto named = [&](const std::wstring& path) {
    for (const std::wstring& item : cleanErrors.named)
      if (item == path || path.rfind(item + L"\\", 0) == 0) return true;
    return false;
  };
  for (const std::wstring& name : cases) {
    const std::wstring path = temp + L"\\" + name;
    SCOPED_TRACE(testing::Message() << "\"" << std::string(name.begin(), name.end()) << "\", " << path.size()
                                    << " characters");
    const bool erased = !there(name);
    EXPECT_EQ(std::find(cleanLines.begin(), cleanLines.end(), L"-->" + path) != cleanLines.end(), erased)
        << "a line for an entry gone, and only then";
    EXPECT_EQ(named(path), !erased) << "left, and named";
  }
  EXPECT_EQ(clean.status, cleanErrors.named.empty() ? 0 : 1);
  EXPECT_EQ(preview.status, clean.status);
  for (const wchar_t* name : {L"con", L"nul", L"com1", L"aux.txt", L"x.", L"y "}) {
    if (there(name)) {
      EXPECT_TRUE(removeFromUnix(temp + L"\\" + name));
    }
  }
  EXPECT_TRUE(removeFromUnix(temp + L"\\" + deepFolder));
}

constexpr wchar_t kTypedKey[] = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";

// Only the given typed addresses under the key.
void setTypedAddresses(const std::vector<std::wstring>& addresses) {
  RegDeleteTreeW(HKEY_CURRENT_USER, kTypedKey);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kTypedKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  int index = 1;
  for (const std::wstring& address : addresses) {
    const std::wstring name = L"url" + std::to_wstring(index++);
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(address.c_str()),
                   static_cast<DWORD>((address.size() + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(key);
}

bool typedAddressThere(const wchar_t* name) {
  return RegGetValueW(HKEY_CURRENT_USER, kTypedKey, name, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Only the typed addresses go; in a file, the lines are the ANSI code page's
// bytes, a letter beyond ASCII included; the start-up entry stays as it was,
// there or not.
TEST(CommandLineE2E, ACleanOfOneOptionWritesItsLinesToAFileAndLeavesTheStartupEntry) {
  const std::wstring address = L"http://caf\u00e9.example/";
  ASSERT_EQ(fromAnsi(toAnsi(address)), address) << "the code page holds the letter";
  const std::wstring canary = tempFolder() + L"\\cli-canary.tmp";
  makeFile(canary);
  for (const bool entry : {true, false}) {
    SCOPED_TRACE(entry ? "with a start-up entry" : "without one");
    if (entry)
      setStartupEntry(L"\"C:\\elsewhere\\tolvane.exe\"");
    else
      removeStartupEntry();
    setTypedAddresses({address});

    const Finished clean = runTolvane(L"/clean /typed", Redirect::Files);
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, toAnsi(L"->Deleting Typed urls\r\n-->" + address + L"\r\n->Completed<-\r\n"));
    EXPECT_EQ(clean.err, toAnsi(summary(false, {0, 1, 0}, {}) + L"\r\n"));
    EXPECT_FALSE(typedAddressThere(L"url1"));
    EXPECT_NE(GetFileAttributesW(canary.c_str()), INVALID_FILE_ATTRIBUTES);
    std::wstring data;
    EXPECT_EQ(startupEntry(&data), entry);
    if (entry) {
      EXPECT_EQ(data, L"\"C:\\elsewhere\\tolvane.exe\"");
    }
  }
  removeStartupEntry();
  DeleteFileW(canary.c_str());
}

// A table of command lines and what each does, on the real program.
TEST(CommandLineE2E, SwitchesAndUsageErrorsGiveTheirStatusAndOutput) {
  setTypedAddresses({L"http://one.example/", L"http://two.example/"});
  const struct {
    const wchar_t* arguments;
    int status;
    std::vector<std::wstring> out;  // the whole output; for the usage, its first line
    const wchar_t* err;             // the first line of standard error (the usage follows), or nothing
    std::wstring summary;           // the whole of standard error otherwise
  } cases[] = {
      {L"/?", 0, {L"Tolvane erases the traces a user leaves behind."}, nullptr, {}},
      {L"-HELP", 0, {L"Tolvane erases the traces a user leaves behind."}, nullptr, {}},
      {L"/bogus", 2, {}, L"unknown switch: /bogus", {}},
      {L"/clean /bogus", 2, {}, L"unknown switch: /bogus", {}},
      {L"/preview /clean", 2, {}, L"/preview and /clean exclude each other", {}},
      {L"/browser", 2, {}, L"a selection needs /preview or /clean", {}},
      {L"clean", 2, {}, L"not a switch: \"clean\"", {}},
      {L"-PREVIEW -Typed",
       0,
       {L"->Deleting Typed urls", L"-->http://one.example/", L"-->http://two.example/", L"->Completed<-"},
       nullptr,
       summary(true, {0, 2, 0}, {})},
      {L"/Preview /RUN /typed",
       0,
       {L"->Deleting Typed urls", L"-->http://one.example/", L"-->http://two.example/",
        L"->Deleting Typed Commands In Run", L"->Completed<-"},
       nullptr,
       summary(true, {0, 2, 0}, {})},
  };
  // Nothing in the Run list, so that its section is empty.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.arguments, c.arguments + wcslen(c.arguments)));
    const Finished finished = runTolvane(c.arguments);
    EXPECT_EQ(finished.status, c.status);
    std::vector<std::wstring> out = lines(finished.out);
    if (c.status == 0 && c.out.size() == 1) out.resize(std::min<std::size_t>(out.size(), 1));
    EXPECT_EQ(out, c.out);
    const std::vector<std::wstring> err = lines(finished.err);
    if (c.err == nullptr) {
      EXPECT_EQ(err, c.summary.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.summary});
    } else {
      ASSERT_GE(err.size(), 2u);
      EXPECT_EQ(err[0], c.err);
      EXPECT_EQ(err[1], L"Tolvane erases the traces a user leaves behind.") << "the usage follows";
    }
  }
  // The previews changed nothing.
  EXPECT_TRUE(typedAddressThere(L"url1"));
  EXPECT_TRUE(typedAddressThere(L"url2"));
  RegDeleteTreeW(HKEY_CURRENT_USER, kTypedKey);
}

// ---- Lists the registry will not let go, and text that would forge lines ----

constexpr const wchar_t* kExplorerKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";

void setValue(const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD size) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(handle, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(handle);
}

void setText(const std::wstring& key, const wchar_t* name, const std::wstring& text) {
  setValue(key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

bool valueThere(const std::wstring& key, const wchar_t* name) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return false;
  const bool there = RegQueryValueExW(handle, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(handle);
  return there;
}

// Keys given rights of their own (an SDDL DACL) as a user or a policy may set
// them, and given back full rights and removed when it goes: a key that may
// be read only ("D:P(A;;KR;;;WD)"), or not at all ("D:P").
class GuardedKeys {
 public:
  ~GuardedKeys() {
    for (HKEY held : held_) {
      setRights(held, "D:(A;;KA;;;WD)");  // the handle kept its rights
      RegCloseKey(held);
    }
    for (const std::wstring& key : keys_) RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  }
  void guard(const std::wstring& key, const char* sddl) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_ALL_ACCESS, &handle), ERROR_SUCCESS);
    held_.push_back(handle);
    keys_.push_back(key);
    ASSERT_TRUE(setRights(handle, sddl));
  }

 private:
  static bool setRights(HKEY key, const char* sddl) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, nullptr)) return false;
    const LONG rc = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd);
    LocalFree(sd);
    return rc == ERROR_SUCCESS;
  }
  std::vector<HKEY> held_;
  std::vector<std::wstring> keys_;
};

// Lists in keys that may be read but not changed, as later systems keep them
// (read by listing the key) and as older ones do (fixed names), and a list
// key that may not even be read: each entry is named, or the key where its
// entries cannot be known, with status 1, by the preview and by the clean;
// nothing goes.
TEST(CommandLineE2E, ListsInKeysThatRefuseChangesAreNamedWithStatusOne) {
  const std::wstring explorer = kExplorerKey;
  const std::wstring wordWheel = explorer + L"\\WordWheelQuery", typedPaths = explorer + L"\\TypedPaths",
                     runMru = explorer + L"\\RunMRU", assistant = L"Software\\Microsoft\\Search Assistant\\ACMru\\5603";
  const wchar_t search[] = L"kept search";
  const BYTE order[] = {0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff};
  setValue(wordWheel, L"0", REG_BINARY, search, sizeof search);
  setValue(wordWheel, L"MRUListEx", REG_BINARY, order, sizeof order);
  setText(typedPaths, L"url1", L"C:\\typed");
  setText(runMru, L"a", L"notepad\\1");
  setText(runMru, L"MRUList", L"a");
  setText(assistant, L"000", L"secret");
  GuardedKeys keys;
  for (const std::wstring& key : {wordWheel, typedPaths, runMru}) keys.guard(key, "D:P(A;;KR;;;WD)");
  keys.guard(assistant, "D:P");

  for (const bool preview : {true, false}) {
    SCOPED_TRACE(preview ? "preview" : "clean");
    const Finished run = runTolvane(preview ? L"/preview /searched /run" : L"/clean /searched /run");
    const Errors named = errors(run.err, preview ? L"Would not be erased: " : L"Not erased: ");
    std::vector<std::wstring> expected = {
        L"HKCU\\" + runMru + L"\\a",    L"HKCU\\" + runMru + L"\\MRUList",      L"HKCU\\" + typedPaths + L"\\url1",
        L"HKCU\\" + wordWheel + L"\\0", L"HKCU\\" + wordWheel + L"\\MRUListEx", L"HKCU\\" + assistant};
    std::vector<std::wstring> got = named.named;
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(run.status, 1);
    for (const auto& [key, name] : {std::pair{wordWheel, L"0"},
                                    {wordWheel, L"MRUListEx"},
                                    {typedPaths, L"url1"},
                                    {runMru, L"a"},
                                    {runMru, L"MRUList"}})
      EXPECT_TRUE(valueThere(key, name)) << std::string(key.begin(), key.end());
    // What could not be read has no line.
    for (const std::wstring& line : itemLines(lines(run.out)))
      EXPECT_TRUE(line != L"-->C:\\typed" && line != L"-->kept search" && line != L"-->notepad\\1")
          << std::string(line.begin(), line.end());
  }
}

// A list text holding line breaks and whole status lines: on standard output
// it is one line, its control characters escaped, and the summary counts
// the items the output shows; the window's own status list is not the
// command line's concern.
TEST(CommandLineE2E, LineBreaksInAListTextAreEscapedSoOneItemIsOneLine) {
  const std::wstring typedPaths = std::wstring(kExplorerKey) + L"\\TypedPaths";
  for (const bool preview : {true, false}) {
    SCOPED_TRACE(preview ? "preview" : "clean");
    setText(typedPaths, L"url1", L"a\r\n-->C:\\fake\r\n->Completed<-");
    const Finished run = runTolvane(preview ? L"/preview /run" : L"/clean /run");
    const std::vector<std::wstring> out = lines(run.out);
    const std::vector<std::wstring> items = itemLines(out);
    EXPECT_NE(std::find(items.begin(), items.end(), L"-->a\\x{0D}\\x{0A}-->C:\\fake\\x{0D}\\x{0A}->Completed<-"),
              items.end());
    EXPECT_EQ(std::find(items.begin(), items.end(), L"-->C:\\fake"), items.end());
    EXPECT_EQ(std::count(out.begin(), out.end(), L"->Completed<-"), 1);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), L"->Completed<-");
    const Errors named = errors(run.err, preview ? L"Would not be erased: " : L"Not erased: ");
    EXPECT_EQ(named.summary, summary(preview, {static_cast<int>(items.size()), 0, 0}, {}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(valueThere(typedPaths, L"url1"), preview);
  }
}

// ---- The preview and the shell's own writes ----

constexpr const wchar_t* kShellFoldersKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The values of the current user's "Shell Folders" key taken away, as a
// fresh Windows profile has none until something asks the shell, and written
// back as they were when it goes. The Internet cache's own three stay: the
// system's Internet layer writes them itself whenever a program loads it,
// which the preview must do too to list the cache.
class ShellFoldersCleared {
 public:
  ShellFoldersCleared() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kShellFoldersKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    for (DWORD i = 0;; ++i) {
      wchar_t name[16384];
      DWORD length = 16384, type = 0;
      std::vector<BYTE> data(1 << 16);
      DWORD size = static_cast<DWORD>(data.size());
      if (RegEnumValueW(key, i, name, &length, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
      const std::wstring value(name, length);
      if (value == L"Cache" || value == L"Cookies" || value == L"History") continue;
      data.resize(size);
      saved_.push_back({value, type, std::move(data)});
    }
    for (const Saved& value : saved_) RegDeleteValueW(key, value.name.c_str());
    RegCloseKey(key);
  }
  ~ShellFoldersCleared() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kShellFoldersKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    for (const Saved& value : saved_)
      RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
    RegCloseKey(key);
  }
  ShellFoldersCleared(const ShellFoldersCleared&) = delete;
  ShellFoldersCleared& operator=(const ShellFoldersCleared&) = delete;

  std::size_t count() const { return saved_.size(); }

 private:
  struct Saved {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
  };
  std::vector<Saved> saved_;
};

// What the shell writes as it names a folder: both keys of the user's and of
// the machine's, and the machine's profile list and folder settings.
std::vector<std::wstring> shellRegistry() {
  std::vector<std::wstring> all;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    all.push_back(root == HKEY_CURRENT_USER ? L"HKCU" : L"HKLM");
    exportKey(root, kShellFoldersKey, &all);
    exportKey(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", &all);
  }
  exportKey(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", &all);
  HKEY current = nullptr;  // the folder settings, without the keys below
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion", 0, KEY_READ, &current) ==
      ERROR_SUCCESS) {
    for (DWORD i = 0;; ++i) {
      wchar_t name[16384];
      DWORD length = 16384;
      if (RegEnumValueW(current, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      all.push_back(std::wstring(name, length));
    }
    RegCloseKey(current);
  }
  return all;
}

// With no "Shell Folders" values (Recent, Documents, the Start Menu's, ...)
// the shell writes each folder's value as it is asked for it: the preview
// asks the registry where the shell reads instead, and writes nothing, yet
// finds the same folders, so its lines are the clean's.
TEST(CommandLineE2E, APreviewWritesNoShellFolderValueAndListsWhatTheCleanErases) {
  const std::wstring recent = []() {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_RECENT, nullptr, SHGFP_TYPE_CURRENT, path);
    return std::wstring(path);
  }();
  ASSERT_FALSE(recent.empty());
  for (const wchar_t* selection : {L"/recent", L""}) {
    SCOPED_TRACE(selection[0] != 0 ? "Recent" : "every option");
    makeFile(recent + L"\\preview-shell.lnk");
    ShellFoldersCleared cleared;
    ASSERT_GT(cleared.count(), 10u) << "the prefix's profile names its folders";
    ASSERT_EQ(shellFoldersValue(L"Recent"), L"");
    const std::vector<std::wstring> before = shellRegistry();
    const Finished preview = runTolvane(std::wstring(L"/preview ") + selection);
    const std::vector<std::wstring> after = shellRegistry();
    EXPECT_TRUE(before == after) << firstDifference(before, after);
    EXPECT_EQ(shellFoldersValue(L"Recent"), L"");

    const Finished clean = runTolvane(std::wstring(L"/clean ") + selection);
    const std::vector<std::wstring> previewLines = lines(preview.out), cleanLines = lines(clean.out);
    EXPECT_EQ(previewLines, cleanLines);
    EXPECT_NE(std::find(cleanLines.begin(), cleanLines.end(), L"-->" + recent + L"\\preview-shell.lnk"),
              cleanLines.end());
  }
}

// Without an option of the Browser group the program does not load the URL
// cache library, which makes the cache's folders and index files where they
// are missing: the cache's shell folders moved to an empty folder, neither the
// preview nor the clean of the fourth group puts anything there. A preview of
// the cookies, which lists the cache, does.
TEST(CommandLineE2E, WithoutABrowserOptionNoCacheFolderOrIndexIsMade) {
  const std::wstring fresh = scratchPath(L"fresh-cache");
  removeFromUnix(fresh);
  ASSERT_TRUE(CreateDirectoryW(fresh.c_str(), nullptr));
  {
    MovedShellFolders moved(fresh, {L"Cache", L"Cookies", L"History"});
    ASSERT_TRUE(moved.written());
    for (const wchar_t* arguments : {L"/preview /web", L"/clean /web", L"/preview /web /recent"}) {
      SCOPED_TRACE(toAnsi(arguments));
      runTolvane(arguments);
      std::vector<std::wstring> made;
      listFolder(fresh, &made);
      EXPECT_EQ(made, std::vector<std::wstring>{}) << toAnsi(made.empty() ? L"" : made[0]);
    }
    runTolvane(L"/preview /cookies");
    std::vector<std::wstring> made;
    listFolder(fresh, &made);
    EXPECT_NE(std::find_if(made.begin(), made.end(),
                           [](const std::wstring& entry) { return entry.find(L"index.dat") != std::wstring::npos; }),
              made.end())
        << "the cache's library makes its index where the cache is listed";
  }
  removeFromUnix(fresh);
}

}  // namespace
}  // namespace e2e

// The prefix's Temp, Recent, History, Cache and Cookies folders, emptied by
// one press of the quick-clean button of the real program; links in Temp to folders and files
// outside it, and everything they point to, stay.
#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/running_program.h"
#include "tests/win32/unix_shell.h"

namespace e2e {
namespace {

std::string shellFolder(int csidl) {
  char path[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

std::string tempFolder() {
  char path[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, path);
  std::string folder = path;
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void makeFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  CloseHandle(file);
}

// Another program has it open without sharing its deletion.
bool inUse(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
}

// Every entry below `folder`, as full paths.
std::vector<std::string> entriesBelow(const std::string& folder) {
  std::vector<std::string> entries;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    entries.push_back(folder + "\\" + name);
    const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !link)
      for (const std::string& inner : entriesBelow(folder + "\\" + name)) entries.push_back(inner);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return entries;
}

TEST(FoldersE2E, OnePressEmptiesTheFiveFoldersAndEveryLinkTargetStays) {
  const std::string temp = tempFolder(), recent = shellFolder(CSIDL_RECENT), history = shellFolder(CSIDL_HISTORY),
                    cache = shellFolder(CSIDL_INTERNET_CACHE), cookies = shellFolder(CSIDL_COOKIES);
  const std::vector<std::string> cleaned = {temp, recent, history, cache, cookies};
  for (const std::string& folder : cleaned) {
    ASSERT_FALSE(folder.empty());
    CreateDirectoryA(folder.c_str(), nullptr);
  }
  // Beside Temp, outside every cleaned folder: what the links in Temp point to.
  const std::string outside = temp + "\\..\\tolvane-canaries";
  CreateDirectoryA(outside.c_str(), nullptr);
  CreateDirectoryA((outside + "\\folder").c_str(), nullptr);
  CreateDirectoryA((outside + "\\empty").c_str(), nullptr);
  makeFile(outside + "\\file.txt");
  makeFile(outside + "\\folder\\inside.txt");

  std::vector<std::string> traces;
  for (const std::string& folder : cleaned) {
    CreateDirectoryA((folder + "\\sub").c_str(), nullptr);
    CreateDirectoryA((folder + "\\sub\\deeper").c_str(), nullptr);
    for (const char* name : {"\\trace one.tmp", "\\sub\\trace two.lnk", "\\sub\\deeper\\trace three.dat"}) {
      makeFile(folder + name);
      traces.push_back(folder + name);
    }
  }
  ASSERT_TRUE(tv::runUnixShellAndWait(temp,
                                      "rm -f 'link to file.txt' 'link to folder' 'link to empty' && "
                                      "ln -s '../tolvane-canaries/file.txt' 'link to file.txt' && "
                                      "ln -s '../tolvane-canaries/folder' 'link to folder' && "
                                      "ln -s '../tolvane-canaries/empty' 'link to empty'",
                                      "links.made"))
      << "the links were not made";

  std::vector<std::wstring> lines;
  {
    RunningProgram program;
    program.press(L"Command2");
    lines = program.listLines(L"List1");
  }
  for (const std::string& trace : traces) {
    EXPECT_FALSE(exists(trace)) << trace;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"-->" + std::wstring(trace.begin(), trace.end())), 1) << trace;
  }
  for (const std::string& folder : cleaned) {
    EXPECT_TRUE(exists(folder)) << "the folder itself stays: " << folder;
    // What may stay: links (Wine shows one to a file as a plain file), hidden and
    // system files, files in use (the URL cache's index.dat, which the program's
    // own WinINet holds while it runs), and their folders.
    constexpr DWORD kMayStay =
        FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
    for (const std::string& left : entriesBelow(folder)) {
      const bool cacheIndex = left.size() > 10 && left.substr(left.size() - 10) == "\\index.dat";
      if (left == temp + "\\link to file.txt" || cacheIndex || inUse(left)) continue;
      EXPECT_NE(GetFileAttributesA(left.c_str()) & kMayStay, 0u) << "a plain file is left: " << left;
    }
  }
  for (const char* canary : {"\\file.txt", "\\folder\\inside.txt", "\\empty"})
    EXPECT_TRUE(exists(outside + canary)) << canary;
  for (const std::string& line : std::vector<std::string>{"link to", "tolvane-canaries"})
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&line](const std::wstring& l) {
                              return l.find(std::wstring(line.begin(), line.end())) != std::wstring::npos;
                            }),
              0);
  tv::runUnixShellAndWait(
      temp, "rm -f 'link to file.txt' 'link to folder' 'link to empty' && rm -rf ../tolvane-canaries", "links.gone");
}

}  // namespace
}  // namespace e2e

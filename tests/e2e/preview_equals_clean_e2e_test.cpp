// The real tolvane.exe: `/preview` writes exactly the standard output that
// `/clean` then writes, line for line and in order, on a freshly seeded
// profile whose cache also holds pages and a cookie with their own files (an
// entry deleted takes its file with it, so the clean never meets those
// files). Once with every option, and once for each option's switch alone.
// (Standard error and the exit status are compared elsewhere.) Then Temp
// files the system keeps: one mapped by another program, which both modes
// find; and, with the clean alone (no query foresees it), files a folder
// keeps when their last handle closes.
#include <windows.h>
// after windows.h, which they need
#include <shlobj.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/program_output.h"
#include "tests/e2e/running_program.h"
#include "tests/e2e/seeded_profile.h"
#include "tests/e2e/unix_command.h"

namespace e2e {
namespace {

using Output = ProgramOutput;

Output runProgram(const std::wstring& arguments) { return runTolvaneForOutput(arguments, L"preview-equals"); }

std::vector<std::wstring> outputLines(const std::wstring& arguments) { return runProgram(arguments).lines; }

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Where the two outputs part, for the failure message.
std::string firstDifference(const std::vector<std::wstring>& preview, const std::vector<std::wstring>& clean) {
  const auto [p, c] = std::mismatch(preview.begin(), preview.end(), clean.begin(), clean.end());
  return "at line " + std::to_string(p - preview.begin() + 1) +
         "\n  preview: " + (p == preview.end() ? "(end)" : narrow(*p)) +
         "\n  clean:   " + (c == clean.end() ? "(end)" : narrow(*c));
}

// A preview, then the clean, of the same selection; their standard outputs
// compared. Returns the clean's lines.
std::vector<std::wstring> previewThenClean(const std::wstring& selection) {
  const std::vector<std::wstring> preview = outputLines(L"/preview " + selection);
  const std::vector<std::wstring> clean = outputLines(L"/clean " + selection);
  EXPECT_TRUE(preview == clean) << firstDifference(preview, clean);
  EXPECT_FALSE(clean.empty());
  return clean;
}

// Pages and a cookie committed with files of their own, as a browser leaves
// them (the seeder's entries have none); whatever a clean left is taken away.
class CachedFiles {
 public:
  CachedFiles() {
    for (int i = 0; i < 3; ++i)
      commit(L"http://www.example.com/preview/page" + std::to_wstring(i) + L".htm", NORMAL_CACHE_ENTRY, L"htm");
    commit(L"Cookie:me@preview.example/", COOKIE_CACHE_ENTRY, L"txt");
  }
  ~CachedFiles() {
    for (const auto& [url, file] : entries_) {
      DeleteUrlCacheEntryW(url.c_str());
      DeleteFileW(file.c_str());
    }
  }
  CachedFiles(const CachedFiles&) = delete;
  CachedFiles& operator=(const CachedFiles&) = delete;

  bool made() const { return made_; }
  // Each entry's URL and its file.
  const std::vector<std::pair<std::wstring, std::wstring>>& entries() const { return entries_; }

 private:
  void commit(const std::wstring& url, DWORD type, const wchar_t* extension) {
    wchar_t file[MAX_PATH] = {};
    if (!CreateUrlCacheEntryW(url.c_str(), 0, extension, file, 0)) {
      made_ = false;
      return;
    }
    HANDLE handle = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    constexpr char kBody[] = "<html>a page</html>\r\n";
    DWORD written = 0;
    if (handle != INVALID_HANDLE_VALUE) WriteFile(handle, kBody, sizeof kBody - 1, &written, nullptr);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    FILETIME never{};
    made_ = made_ && handle != INVALID_HANDLE_VALUE &&
            CommitUrlCacheEntryW(url.c_str(), file, never, never, type, nullptr, 0, extension, nullptr);
    entries_.emplace_back(url, file);
  }

  std::vector<std::pair<std::wstring, std::wstring>> entries_;  // URL, local file
  bool made_ = true;
};

bool hasLine(const std::vector<std::wstring>& lines, const std::wstring& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(PreviewEqualsCleanE2E, EveryOptionTogether) {
  SeededProfile profile;
  ASSERT_TRUE(profile.seeded()) << "the seeder failed";
  CachedFiles cached;
  ASSERT_TRUE(cached.made()) << "the cache took no entry with a file";

  const std::vector<std::wstring> clean = previewThenClean(L"");
  // The entries with files went, and their files with them: no line names one.
  for (const auto& [url, file] : cached.entries()) {
    EXPECT_TRUE(hasLine(clean, L"-->" + url)) << narrow(url);
    EXPECT_FALSE(hasLine(clean, L"-->" + file)) << narrow(file);
  }
}

// Each switch alone, on one profile seeded once: a clean of one option
// erases that option's traces only, so each round still finds its own.
TEST(PreviewEqualsCleanE2E, EachOptionAlone) {
  SeededProfile profile;
  ASSERT_TRUE(profile.seeded()) << "the seeder failed";
  CachedFiles cached;
  ASSERT_TRUE(cached.made()) << "the cache took no entry with a file";

  // The switches in the window's order, with their check boxes.
  const struct {
    const wchar_t* name;
    const wchar_t* box;
  } switches[] = {
      {L"history", L"chHis"},  {L"cache", L"chIETemp"},      {L"typed", L"chTyped"},
      {L"cookies", L"chCook"}, {L"temp", L"chTemp"},         {L"recent", L"chRec"},
      {L"run", L"chRun"},      {L"searched", L"chSearched"}, {L"mediaplayer", L"chWM"},
      {L"paint", L"chPaint"},  {L"wordpad", L"chWord"},      {L"winzip", L"chZip"},
      {L"winrar", L"chRar"},   {L"nero", L"chNero"},         {L"coverdesigner", L"chCover"},
      {L"vb", L"chVB"},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(narrow(s.name));
    const std::vector<std::wstring> clean = previewThenClean(std::wstring(L"/") + s.name);
    // A round that found nothing would compare nothing: each option's seeded
    // traces are listed in its own round.
    int seeded = 0;
    for (const seed::ManifestEntry& e : profile.manifest()) {
      if (e.role != L"trace" || e.box != s.box || e.line.empty()) continue;
      ++seeded;
      EXPECT_TRUE(hasLine(clean, e.line)) << narrow(e.line);
    }
    EXPECT_GT(seeded, 0) << "the profile holds a trace of this option";
  }
}

std::wstring tempFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = temp;
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void makeFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "data", 4, &written, nullptr);
  CloseHandle(file);
}

// A Temp file mapped into this program's memory for reading, its handle
// closed: the system refuses its deletion, and nothing but asking for it
// shows that. The preview finds what the clean finds: no line for it, its
// name on standard error, status 1; and it is still there.
TEST(PreviewEqualsCleanE2E, ATempFileMappedByAnotherProgramGetsNoLineInEitherMode) {
  const std::wstring temp = tempFolder();
  const std::wstring mapped = temp + L"\\tolvane-preview mapped.txt", plain = temp + L"\\tolvane-preview plain.txt";
  makeFile(mapped);
  makeFile(plain);
  HANDLE file = CreateFileW(mapped.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  CloseHandle(file);
  ASSERT_NE(mapping, nullptr);
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);

  const Output preview = runProgram(L"/preview /temp");
  const Output clean = runProgram(L"/clean /temp");

  UnmapViewOfFile(view);
  CloseHandle(mapping);
  EXPECT_TRUE(preview.lines == clean.lines) << firstDifference(preview.lines, clean.lines);
  EXPECT_TRUE(hasLine(clean.lines, L"-->" + plain)) << "the clean ran";
  EXPECT_TRUE(exists(mapped));
  EXPECT_FALSE(hasLine(clean.lines, L"-->" + mapped));
  for (const Output* run : {&preview, &clean}) {
    EXPECT_NE(run->errors.find("tolvane-preview mapped.txt"), std::string::npos) << run->errors;
    EXPECT_EQ(run->status, 1u);
  }
  DeleteFileW(mapped.c_str());
}

// Files in a Temp folder the system may not change (immutable, made so from
// the Unix side): their deletion is taken, then their removal fails as the
// last handle closes. No line claims them, they are named on standard error,
// and the clean ends with status 1.
TEST(CleanClaimsOnlyWhatWentE2E, FilesAFolderKeepsAsTheirLastHandleClosesGetNoLine) {
  const std::wstring temp = tempFolder();
  const std::wstring stuckName = L"tolvane-clean stuck", stuck = temp + L"\\" + stuckName;
  const std::wstring plain = temp + L"\\tolvane-clean plain.txt";
  ASSERT_TRUE(CreateDirectoryW(stuck.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const std::wstring stuckFiles[] = {stuck + L"\\a.txt", stuck + L"\\b.txt"};
  for (const std::wstring& path : {plain, stuckFiles[0], stuckFiles[1]}) makeFile(path);
  ASSERT_TRUE(runUnixCommand(temp, L"chattr +i '" + stuckName + L"'")) << "chattr +i";

  const Output clean = runProgram(L"/clean /temp");

  ASSERT_TRUE(runUnixCommand(temp, L"chattr -i '" + stuckName + L"'")) << "chattr -i";
  EXPECT_TRUE(hasLine(clean.lines, L"-->" + plain)) << "the clean ran";
  for (const std::wstring& kept : stuckFiles) {
    EXPECT_TRUE(exists(kept)) << narrow(kept);
    EXPECT_FALSE(hasLine(clean.lines, L"-->" + kept)) << narrow(kept);
    EXPECT_NE(clean.errors.find(narrow(kept.substr(temp.size()))), std::string::npos) << clean.errors;
  }
  EXPECT_EQ(clean.status, 1u);
  removeFromUnix(stuck);
}

}  // namespace
}  // namespace e2e

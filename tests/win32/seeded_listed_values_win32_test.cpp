// The lists read by enumeration over the profile tools/seed_profile makes in
// this prefix: every seeded entry goes with its line, every neighbour stays.
#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cleaners/enumerated_lists.h"
#include "cleaners/recent_documents.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/text_win32.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tools/seed_profile/manifest.h"

namespace tv {
namespace {

// Runs the seeder found beside the test program, cleans the lists in the real registry and checks
// the result against the seeder's manifest. SeededProfile starts the seeder, waits for it and
// reads the manifest, and its destructor runs the seeder again to undo the work. In between, the
// test runs the cleaners, then looks up each manifest value that lies in the lists and compares
// the harness's lines with those the manifest foretells.
std::wstring seederPath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  folder.resize(folder.find_last_of(L"\\/") + 1);
  return folder + L"seed_profile.exe";
}

// Gives the exit code, or -1 if the process did not start or was still running after ten minutes.
// The command line is taken by value because CreateProcessW may write into the buffer it is given.
int runToEnd(std::wstring commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return -1;
  ::DWORD code = static_cast<::DWORD>(-1);
  if (WaitForSingleObject(process.hProcess, 600000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

// The small profile, taken away again when the test ends.
class SeededProfile {
 public:
  SeededProfile() {
    wchar_t profile[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile);
    manifestPath_ = std::wstring(profile) + L"\\listed-values-manifest.tsv";
    // The paths are quoted because a profile or program folder may contain spaces.
    seeded_ = runToEnd(L"\"" + seederPath() + L"\" --size small --manifest \"" + manifestPath_ + L"\"") == 0;
    manifest_ = seed::readManifest(manifestPath_);
  }
  ~SeededProfile() {
    // Unseeding reads the manifest, so the file is deleted only after the seeder has ended.
    runToEnd(L"\"" + seederPath() + L"\" --unseed \"" + manifestPath_ + L"\"");
    DeleteFileW(manifestPath_.c_str());
  }
  SeededProfile(const SeededProfile&) = delete;
  SeededProfile& operator=(const SeededProfile&) = delete;

  bool seeded() const { return seeded_; }
  const std::vector<seed::ManifestEntry>& manifest() const { return manifest_; }

 private:
  std::wstring manifestPath_;
  std::vector<seed::ManifestEntry> manifest_;
  bool seeded_ = false;
};

const EnumeratedList* const kLists[] = {
    &enumerated_lists::TypedUrlTimes,      &enumerated_lists::RecentDocsNumbered, &enumerated_lists::OpenSaveDialogs,
    &enumerated_lists::LastVisitedDialogs, &enumerated_lists::TypedPaths,         &enumerated_lists::WordWheelQuery,
    &enumerated_lists::SearchAssistant,    &enumerated_lists::MediaPlayerFiles,   &enumerated_lists::WordPadFiles,
    &enumerated_lists::RarDialogs,
};

// Whether a manifest path lies in one of the lists' keys or below.
bool inTheLists(const std::wstring& where) {
  // The backslash after the key keeps out siblings whose names merely begin alike: a key ending in
  // "\Foo" matches "\Foo\a" but not "\Foobar\a".
  for (const EnumeratedList* list : kLists)
    for (const wchar_t* key : list->keys())
      if (where.rfind(L"HKCU\\" + std::wstring(key) + L"\\", 0) == 0) return true;
  return false;
}

// Expects a path starting with "HKCU\", whose five characters are dropped; inTheLists() has
// checked that for the caller. The last backslash parts key from value: "HKCU\A\B\c" asks for
// value "c" in key "A\B".
bool valueIsThere(const std::wstring& where) {
  const std::wstring path = where.substr(5);
  const std::size_t last = path.rfind(L'\\');
  // With no buffers this tests only that the value exists, whatever its type.
  return RegGetValueW(HKEY_CURRENT_USER, path.substr(0, last).c_str(), path.substr(last + 1).c_str(), RRF_RT_ANY,
                      nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

TEST(SeededListedValuesWin32, EverySeededEntryGoesWithItsLineAndEveryNeighbourStays) {
  SeededProfile profile;
  ASSERT_TRUE(profile.seeded()) << "the seeder failed";
  Win32Registry registry;
  Win32Text text;
  CleanerHarness harness(registry, text);
  // The recent documents' letters are the older list's, which the same option erases first.
  clearRecentDocumentsLists(harness.context);
  for (const EnumeratedList* list : kLists) cleanEnumeratedList(harness.context, *list);

  std::vector<std::wstring> expectedLines;
  int traces = 0, canaries = 0;
  for (const seed::ManifestEntry& e : profile.manifest()) {
    if (e.kind != L"value" || !inTheLists(e.where)) continue;
    SCOPED_TRACE(seed::toUtf8(e.where));
    if (e.role == L"trace") {
      ++traces;
      EXPECT_FALSE(valueIsThere(e.where));
      // A trace may have no line of its own; it must still be gone.
      if (!e.line.empty()) expectedLines.push_back(e.line);
    } else {
      ++canaries;
      EXPECT_TRUE(valueIsThere(e.where));
    }
  }
  std::vector<std::wstring> lines = harness.lines();
  // Cleaning order need not match manifest order, so both sides are sorted; a missing, extra or
  // repeated line still fails.
  std::sort(lines.begin(), lines.end());
  std::sort(expectedLines.begin(), expectedLines.end());
  EXPECT_EQ(lines, expectedLines);
  // Without these floors, a manifest with few or no matching entries would pass with little
  // checked.
  EXPECT_GT(traces, 80);
  EXPECT_GT(canaries, 100);
}

}  // namespace
}  // namespace tv

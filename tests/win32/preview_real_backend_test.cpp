// The preview on the real Win32 platform, built as tolvane.exe builds it,
// over a profile seeded by tools/seed_profile, with the change alarm between
// the preview and the system: not one call that would change the registry,
// the files, the Internet cache or the URL history, or act through the
// shell, user32 or the program, gets past the preview; and the preview did
// go through the whole profile, listing every seeded trace.
#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/command_line_run.h"
#include "platform/win32/win32_platform.h"
#include "tests/platform/preview_change_alarm.h"
#include "tools/seed_profile/manifest.h"

namespace tv {
namespace {

// The seeder built beside this test program.
std::wstring seederPath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  folder.resize(folder.find_last_of(L"\\/") + 1);
  return folder + L"seed_profile.exe";
}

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

// The small profile of tools/seed_profile in this prefix, taken away again
// when it goes; its manifest in the profile folder, which no option cleans.
class SeededProfile {
 public:
  SeededProfile() {
    wchar_t profile[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile);
    manifestPath_ = std::wstring(profile) + L"\\preview-backend-manifest.tsv";
    seeded_ = runToEnd(L"\"" + seederPath() + L"\" --size small --manifest \"" + manifestPath_ + L"\"") == 0;
    manifest_ = seed::readManifest(manifestPath_);
  }
  ~SeededProfile() {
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

TEST(PreviewOnTheRealBackend, NoChangeOfASeededProfileGetsPastThePreview) {
  SeededProfile profile;
  ASSERT_TRUE(profile.seeded()) << "the seeder (" << seed::toUtf8(seederPath()) << ") failed";
  Win32Platform system;
  AlarmPlatform alarmed(system.platform);

  std::vector<std::wstring> lines, errors;
  runCommandLine(alarmed.platform, parseCommandLine({L"/preview"}),
                 {[&](const std::wstring& line) { lines.push_back(line); },
                  [&](const std::wstring& line) { errors.push_back(line); }});

  std::string changes;
  for (const std::string& call : alarmed.alarm.changes()) changes += "\n  " + call;
  EXPECT_TRUE(alarmed.alarm.changes().empty())
      << alarmed.alarm.changes().size() << " changes reached the system:" << changes;
  // The run went through every option: each seeded trace has its line.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), L"->Completed<-");
  int traces = 0;
  for (const seed::ManifestEntry& e : profile.manifest()) {
    if (e.role != L"trace" || e.line.empty()) continue;
    ++traces;
    EXPECT_NE(std::find(lines.begin(), lines.end(), e.line), lines.end()) << seed::toUtf8(e.line);
  }
  EXPECT_GT(traces, 50) << "the profile holds traces of every kind";
}

}  // namespace
}  // namespace tv

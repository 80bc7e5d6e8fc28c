/*
 * Runs the seeder named by TOLVANE_SEEDER to fill the profile, reads back the manifest it was told
 * to write, and runs it again with --unseed when the object goes. The manifest's entries drive the
 * rest: holdFiles() picks files by their role, present() chooses its check by their kind, and
 * intact() compares a file's content with the seeded text.
 */
#include "tests/e2e/seeded_profile.h"

// after windows.h, which they need
#include <shlobj.h>
#include <wininet.h>

#include "tests/e2e/running_program.h"

namespace e2e {

namespace {

std::wstring profileFolder() {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

}  // namespace

int runToEnd(const std::wstring& commandLine, DWORD milliseconds) {
  // CreateProcessW may write into the command line it is given, so it gets a copy of its own.
  std::wstring line = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return -1;
  DWORD code = static_cast<DWORD>(-1);
  // A program still running at the deadline is ended, and the result stays -1, the same as for one
  // that did not start.
  if (WaitForSingleObject(process.hProcess, milliseconds) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &code);
  else
    TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

SeededProfile::SeededProfile(const std::wstring& size)
    // In the profile folder itself, which no option cleans.
    : manifestPath_(profileFolder() + L"\\seeded-manifest.tsv") {
  const std::wstring seeder = pathFromEnvironment("TOLVANE_SEEDER");
  seeded_ = runToEnd(L"\"" + seeder + L"\" --size " + size + L" --manifest \"" + manifestPath_ + L"\"") == 0;
  manifest_ = seed::readManifest(manifestPath_);
}

SeededProfile::~SeededProfile() {
  // The held handles do not share deletion, so they must be closed before the seeder can take
  // those files away.
  releaseFiles();
  runToEnd(L"\"" + pathFromEnvironment("TOLVANE_SEEDER") + L"\" --unseed \"" + manifestPath_ + L"\"");
  DeleteFileW(manifestPath_.c_str());
}

void SeededProfile::holdFiles() {
  for (const seed::ManifestEntry& e : manifest_)
    if (e.role == L"held")
      held_.push_back(CreateFileW(e.where.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
}

void SeededProfile::releaseFiles() {
  for (HANDLE file : held_)
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  // Emptying the list lets the destructor call this again after a test has, without closing a
  // handle twice.
  held_.clear();
}

bool present(const seed::ManifestEntry& e) {
  if (e.kind == L"value" || e.kind == L"key") {
    const std::wstring path = e.where.substr(5);  // after "HKCU\"
    if (e.kind == L"key") {
      HKEY key = nullptr;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
      RegCloseKey(key);
      return true;
    }
    // The last backslash parts key from value name: "Software\App\Size" is looked up as value
    // "Size" in key "Software\App".
    const std::size_t cut = path.rfind(L'\\');
    return RegGetValueW(HKEY_CURRENT_USER, path.substr(0, cut).c_str(), path.substr(cut + 1).c_str(), RRF_RT_ANY,
                        nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }
  if (e.kind == L"url") {
    DWORD size = 0;
    // With no buffer the call cannot succeed: an entry that exists is reported as needing more
    // room, a missing one by a different error.
    GetUrlCacheEntryInfoW(e.where.c_str(), nullptr, &size);
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
  }
  return GetFileAttributesW(e.where.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool intact(const seed::ManifestEntry& e) {
  // Sharing everything, deletion included, lets the check read a file that another handle holds
  // open for reading.
  HANDLE file = CreateFileW(e.where.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char text[64] = {};
  DWORD read = 0;
  const BOOL ok = ReadFile(file, text, sizeof text, &read, nullptr);
  CloseHandle(file);
  return ok && std::string(text, read) == seed::kSeededFileText;
}

}  // namespace e2e

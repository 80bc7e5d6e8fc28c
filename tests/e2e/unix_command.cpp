#include "tests/e2e/unix_command.h"

#include "tests/e2e/running_program.h"

namespace e2e {

namespace {

// Written by the command when it has ended: Wine starts a Unix program and
// does not wait for it.
constexpr wchar_t kStatusFile[] = L".tolvane-unix-status";

std::string contentOf(const std::wstring& path) {
  std::string content;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return content;
  char buffer[64];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
  CloseHandle(file);
  return content;
}

}  // namespace

bool runUnixCommand(const std::wstring& folder, const std::wstring& script, DWORD milliseconds) {
  if (script.find(L'"') != std::wstring::npos) return false;
  const std::wstring status = folder + L"\\" + kStatusFile;
  DeleteFileW(status.c_str());
  // The status is written aside and then renamed, so that its file never shows half written.
  const std::wstring part = std::wstring(kStatusFile) + L".part";
  std::wstring commandLine =
      L"sh -c \"(" + script + L"); echo $? > " + part + L" && mv " + part + L" " + kStatusFile + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process))
    return false;
  // Nothing to close: for a Unix program Wine hands back no process or thread
  // handle, only leftover values that may name live handles of this process.
  const bool ended =
      waitFor([&status] { return GetFileAttributesW(status.c_str()) != INVALID_FILE_ATTRIBUTES; }, milliseconds);
  const std::string code = ended ? contentOf(status) : "";
  DeleteFileW(status.c_str());
  return code == "0\n";
}

bool removeFromUnix(const std::wstring& path) {
  const std::size_t cut = path.rfind(L'\\');
  if (cut == std::wstring::npos || cut + 1 == path.size()) return false;
  const std::wstring name = path.substr(cut + 1);
  if (name.find(L'\'') != std::wstring::npos) return false;
  // "C:\x" lies in "C:\", not in "C:".
  const std::wstring folder = path.substr(0, cut == 2 ? 3 : cut);
  return runUnixCommand(folder, L"rm -rf -- '" + name + L"'");
}

}  // namespace e2e

// Under Wine, a Unix shell command run in a folder of the prefix, for what a
// Windows program cannot make there (symbolic links, large trees at speed).
// Wine starts a Unix program itself and does not wait for it, and gives no
// handle to wait on.
#pragma once
#include <windows.h>

#include <string>

namespace tv {

// Starts the command; the caller waits for its effect.
inline bool runUnixShell(const std::string& folder, const std::string& script) {
  std::string commandLine = "sh -c \"" + script + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA("Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process))
    return false;
  // Nothing to close: for a Unix program Wine hands back no process or thread
  // handle, and the fields may hold leftover values of live handles (this
  // program's standard output among them).
  return true;
}

// The same with a wide command line, which Wine hands to the Unix side in
// UTF-8, so that names the ANSI code page cannot spell pass through.
inline bool runUnixShellW(const std::wstring& folder, const std::wstring& script) {
  std::wstring commandLine = L"sh -c \"" + script + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process))
    return false;
  // Nothing to close: for a Unix program Wine hands back no process or thread
  // handle, and the fields may hold leftover values of live handles (this
  // program's standard output among them).
  return true;
}

// Runs the command and waits until it has finished: it leaves the file
// `marker` in `folder` when it succeeds, and this takes it away again. False
// when the command failed or did not finish within `seconds`.
inline bool runUnixShellAndWait(const std::string& folder, const std::string& script, const std::string& marker,
                                int seconds = 600) {
  if (!runUnixShell(folder, "(" + script + ") && : > '" + marker + "'")) return false;
  const std::string made = folder + "\\" + marker;
  for (int waited = 0; waited < seconds * 50; ++waited) {
    if (GetFileAttributesA(made.c_str()) != INVALID_FILE_ATTRIBUTES) return DeleteFileA(made.c_str()) != 0;
    Sleep(20);
  }
  return false;
}

}  // namespace tv

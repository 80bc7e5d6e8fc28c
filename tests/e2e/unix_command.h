// Under Wine, a Unix shell command run in a folder of the prefix, for what a
// Windows program cannot make or take away there: symbolic and hard links, a
// folder whose name differs from another's only in case. The command line is
// wide, so a command may name files the code page cannot.
#pragma once
#include <windows.h>

#include <string>

namespace e2e {

// Runs `script` with sh in `folder` and waits for it; true when it ended with
// status 0 within `milliseconds`. The script holds no double quote.
bool runUnixCommand(const std::wstring& folder, const std::wstring& script, DWORD milliseconds = 60000);

// Takes the file or folder away from the Unix side, with all it holds; a link
// goes itself, never what it leads to (Wine's own deletions go through a link
// to a file).
bool removeFromUnix(const std::wstring& path);

}  // namespace e2e

// The real program run from the command line, its output kept: standard
// output and error go to files in the profile folder itself, which no option
// cleans, and are read back once it has ended.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

struct ProgramOutput {
  std::vector<std::wstring> lines;  // standard output, in lines ended by "\r\n" (the ANSI code page)
  std::string errors;               // standard error, as written
  DWORD status = 0xFFFFFFFF;
};

// Runs TOLVANE_EXE with `arguments`; `name` tells its two files apart.
ProgramOutput runTolvaneForOutput(const std::wstring& arguments, const std::wstring& name);

}  // namespace e2e

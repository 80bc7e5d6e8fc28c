// The user's Recent, Cache, Cookies and History folders moved elsewhere, as a
// user or another program may move them, and put back as they were when it
// goes. Both keys are written: Wine rewrites each "Shell Folders" value from
// its "User Shell Folders" value whenever the shell is asked for the folder
// (WinINet asks when it loads), so a move of the first alone would not last.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

inline constexpr const wchar_t* kTraceShellFolders[] = {L"Recent", L"Cache", L"Cookies", L"History"};

// A value under "Shell Folders", where the program reads it; empty when there is none.
std::wstring shellFoldersValue(const wchar_t* name);

class MovedShellFolders {
 public:
  explicit MovedShellFolders(const std::wstring& to);
  ~MovedShellFolders();
  MovedShellFolders(const MovedShellFolders&) = delete;
  MovedShellFolders& operator=(const MovedShellFolders&) = delete;

  const std::wstring& to() const { return to_; }
  // Every value of both keys was written.
  bool written() const { return written_; }

 private:
  struct Saved {
    const wchar_t* key;
    const wchar_t* name;
    bool present;
    DWORD type;
    std::vector<BYTE> data;
  };
  std::wstring to_;
  std::vector<Saved> saved_;
  bool written_ = true;
};

}  // namespace e2e

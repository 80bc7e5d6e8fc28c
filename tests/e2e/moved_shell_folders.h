// The user's Recent, Cache, Cookies and History folders moved elsewhere, as a
// user or another program may move them, and put back as they were when it
// goes. Both keys are written: Wine rewrites each "Shell Folders" value from
// its "User Shell Folders" value whenever the shell is asked for the folder
// (WinINet asks when it loads), so a move of the first alone would not last.
#pragma once
#include <windows.h>

#include <iterator>
#include <string>
#include <vector>

namespace e2e {

inline constexpr const wchar_t* kTraceShellFolders[] = {L"Recent", L"Cache", L"Cookies", L"History"};

// A value under "Shell Folders", where the program reads it; empty when there is none.
std::wstring shellFoldersValue(const wchar_t* name);

class MovedShellFolders {
 public:
  // The four trace folders, or the folders the shell knows by `names`
  // ("Recent", "Personal"...), moved to `to`: a path, or any text a broken
  // setting may hold ("", "%UNDEF%\\Docs").
  explicit MovedShellFolders(const std::wstring& to, std::vector<const wchar_t*> names = {
                                                         std::begin(kTraceShellFolders), std::end(kTraceShellFolders)});
  ~MovedShellFolders();
  MovedShellFolders(const MovedShellFolders&) = delete;
  MovedShellFolders& operator=(const MovedShellFolders&) = delete;

  const std::wstring& to() const { return to_; }
  const std::vector<const wchar_t*>& names() const { return names_; }
  bool moves(const std::wstring& name) const {
    for (const wchar_t* moved : names_)
      if (name == moved) return true;
    return false;
  }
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
  std::vector<const wchar_t*> names_;
  std::vector<Saved> saved_;
  bool written_ = true;
};

}  // namespace e2e

// What one hostile set-up puts in the prefix around the trace folders: files
// and folders outside them that a clean must leave as they are (canaries),
// links made from the Unix side, folders of the user or the machine watched
// for anything lost, and the shell folders moved. All of it is taken away
// again, in the reverse order, when the set-up goes.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/moved_shell_folders.h"

namespace e2e {

// What every canary file holds, so that a survivor can be checked whole.
inline constexpr char kCanaryText[] = "left outside every trace folder\r\n";

// Whether the file (through a link, what it leads to) holds the canary text.
bool holdsCanaryText(const std::wstring& path);

class HostileSetUp {
 public:
  HostileSetUp() = default;
  ~HostileSetUp();
  HostileSetUp(const HostileSetUp&) = delete;
  HostileSetUp& operator=(const HostileSetUp&) = delete;

  // A folder of the set-up's own, taken away afterwards with all it holds.
  bool ownFolder(const std::wstring& path);
  // A file of the set-up's own that is no canary: the run may take it.
  bool plainFile(const std::wstring& path);
  // A file the run must leave with its content (and its read-only attribute).
  bool canaryFile(const std::wstring& path, bool readOnly = false);
  // A folder the run must leave, holding a canary file.
  bool canaryFolder(const std::wstring& path);
  // Made by a Unix command run in `folder`; `undo` takes it away there afterwards.
  bool unixMade(const std::wstring& folder, const std::wstring& make, const std::wstring& undo);
  // A folder of the user or the machine: everything below it now must still be
  // there afterwards, and what appears there meanwhile (the URL cache makes its
  // index and folders where a cache folder is moved) is taken away.
  void watch(const std::wstring& folder);
  // Recent, Cache, Cookies and History (or the folders named) moved to `to`, in both keys.
  bool moveShellFolders(const std::wstring& to, std::vector<const wchar_t*> names = {std::begin(kTraceShellFolders),
                                                                                     std::end(kTraceShellFolders)});
  const MovedShellFolders* moved() const { return moved_.get(); }
  // Another shell folder's setting (in both keys) made `value`, put back afterwards.
  bool setShellFolder(const wchar_t* name, const std::wstring& value);

  // Each canary that is not as it was made, and each entry gone from a
  // watched folder, with what is wrong.
  std::vector<std::wstring> damage() const;

 private:
  struct Canary {
    std::wstring path;
    enum Kind { File, ReadOnlyFile, Folder } kind;
  };
  struct Watched {
    std::wstring folder;
    std::set<std::wstring> entries;  // below it, as paths relative to it
  };

  std::vector<std::function<void()>> undo_;
  std::vector<Canary> canaries_;
  std::vector<Watched> watched_;
  std::unique_ptr<MovedShellFolders> moved_;
  std::vector<std::unique_ptr<MovedShellFolders>> settings_;
};

}  // namespace e2e

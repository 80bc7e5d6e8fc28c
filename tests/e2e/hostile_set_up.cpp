/*
 * Makes files, folders, links and shell folder settings for a test run, and notes with each file,
 * folder or link how to take it away. Canaries and snapshots of watched folders are recorded as
 * they are made, and damage() compares them with the disk, so it has to be called while the object
 * still lives. The destructor puts the settings back and then runs the noted steps from last to
 * first.
 */
#include "tests/e2e/hostile_set_up.h"

#include <utility>

#include "tests/e2e/unix_command.h"

namespace e2e {

namespace {

bool isFolder(DWORD attributes) {
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool writeFile(const std::wstring& path, const char* text) {
  // One left by an earlier run may be read-only.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // The length leaves out the terminating null, so a canary file holds exactly the bytes that are
  // compared later.
  const DWORD size = static_cast<DWORD>(std::char_traits<char>::length(text));
  const bool ok = WriteFile(file, text, size, &written, nullptr) && written == size;
  CloseHandle(file);
  return ok;
}

void deleteFile(const std::wstring& path) {
  // DeleteFileW refuses a read-only file, which some canaries are.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path.c_str());
}

// Everything below `folder`, as paths relative to it; links are listed, not followed.
void collect(const std::wstring& folder, const std::wstring& relative, std::set<std::wstring>& entries) {
  WIN32_FIND_DATAW found;
  const std::wstring here = relative.empty() ? folder : folder + L"\\" + relative;
  HANDLE find = FindFirstFileW((here + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = relative.empty() ? name : relative + L"\\" + name;
    entries.insert(path);
    // A link to a folder also carries the directory attribute; descending into it would list
    // entries from elsewhere, or loop if it led back up.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      collect(folder, path, entries);
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

std::set<std::wstring> entriesBelow(const std::wstring& folder) {
  std::set<std::wstring> entries;
  collect(folder, L"", entries);
  return entries;
}

std::wstring parentOf(const std::wstring& relative) {
  const std::size_t cut = relative.rfind(L'\\');
  return cut == std::wstring::npos ? L"" : relative.substr(0, cut);
}

}  // namespace

bool holdsCanaryText(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The buffer is larger than the canary text, so a file with anything appended reads back longer
  // and fails the comparison.
  char text[256];
  DWORD read = 0;
  const BOOL ok = ReadFile(file, text, sizeof text, &read, nullptr);
  CloseHandle(file);
  return ok && std::string(text, read) == kCanaryText;
}

HostileSetUp::~HostileSetUp() {
  // The settings are released before the undo steps run, so that none still names a folder being
  // taken away.
  moved_.reset();
  settings_.clear();
  for (auto step = undo_.rbegin(); step != undo_.rend(); ++step) (*step)();
}

bool HostileSetUp::ownFolder(const std::wstring& path) {
  // A folder that already exists is accepted, and it too is removed with its contents at the end,
  // so pass only paths that may be lost.
  if (!CreateDirectoryW(path.c_str(), nullptr) && !isFolder(GetFileAttributesW(path.c_str()))) return false;
  undo_.push_back([path] { removeFromUnix(path); });
  return true;
}

bool HostileSetUp::plainFile(const std::wstring& path) {
  // Noted before the write, so that a file created but not fully written is deleted as well.
  undo_.push_back([path] { deleteFile(path); });
  return writeFile(path, "a trace\r\n");
}

bool HostileSetUp::canaryFile(const std::wstring& path, bool readOnly) {
  undo_.push_back([path] { deleteFile(path); });
  if (!writeFile(path, kCanaryText)) return false;
  if (readOnly && !SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY)) return false;
  // Recorded only once the file is complete, so damage() does not report a canary that was never
  // made.
  canaries_.push_back({path, readOnly ? Canary::ReadOnlyFile : Canary::File});
  return true;
}

bool HostileSetUp::canaryFolder(const std::wstring& path) {
  if (!ownFolder(path)) return false;
  canaries_.push_back({path, Canary::Folder});
  return canaryFile(path + L"\\inside.txt");
}

bool HostileSetUp::unixMade(const std::wstring& folder, const std::wstring& make, const std::wstring& undo) {
  if (!runUnixCommand(folder, make)) return false;
  // Both commands run in the same folder, so relative names mean the same in each. The strings are
  // captured by value because the step runs long after the caller's arguments are gone.
  undo_.push_back([folder, undo] { runUnixCommand(folder, undo); });
  return true;
}

void HostileSetUp::watch(const std::wstring& folder) {
  watched_.push_back({folder, entriesBelow(folder)});
  // The step carries its own copy of the snapshot, since a reference into the vector would dangle
  // once a later watch() made it grow.
  undo_.push_back([folder, before = watched_.back().entries] {
    // Ordered, so that a new folder comes before what it holds, which goes with it.
    std::set<std::wstring> removed;
    for (const std::wstring& entry : entriesBelow(folder)) {
      if (before.count(entry)) continue;
      const std::wstring parent = parentOf(entry);
      // If "a", "a\b" and "a\b\c" are new, only "a" is removed by command; the other two are just
      // noted, each so that its own children are skipped in turn.
      if (!parent.empty() && removed.count(parent)) {
        removed.insert(entry);
        continue;
      }
      removeFromUnix(folder + L"\\" + entry);
      removed.insert(entry);
    }
  });
}

bool HostileSetUp::moveShellFolders(const std::wstring& to, std::vector<const wchar_t*> names) {
  moved_ = std::make_unique<MovedShellFolders>(to, std::move(names));
  return moved_->written();
}

bool HostileSetUp::setShellFolder(const wchar_t* name, const std::wstring& value) {
  // Each setting has its own object, kept until the destructor, so several can be changed at once.
  settings_.push_back(std::make_unique<MovedShellFolders>(value, std::vector<const wchar_t*>{name}));
  return settings_.back()->written();
}

std::vector<std::wstring> HostileSetUp::damage() const {
  std::vector<std::wstring> found;
  for (const Canary& canary : canaries_) {
    const DWORD attributes = GetFileAttributesW(canary.path.c_str());
    if (canary.kind == Canary::Folder) {
      if (!isFolder(attributes)) found.push_back(L"folder gone: " + canary.path);
      // For a folder only its presence counts; the canary file inside it has an entry of its own.
      continue;
    }
    if (!holdsCanaryText(canary.path))
      found.push_back(L"file gone or changed: " + canary.path);
    else if (canary.kind == Canary::ReadOnlyFile && !(attributes & FILE_ATTRIBUTE_READONLY))
      found.push_back(L"no longer read-only: " + canary.path);
  }
  for (const Watched& watched : watched_) {
    const std::set<std::wstring> now = entriesBelow(watched.folder);
    // Only losses are reported; new entries are left to the undo step of watch().
    for (const std::wstring& entry : watched.entries)
      if (!now.count(entry)) found.push_back(L"gone from " + watched.folder + L": " + entry);
  }
  return found;
}

}  // namespace e2e

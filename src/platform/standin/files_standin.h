// The file operations of the stand-in platform, on the host's real file system.
//
// Paths. "X:\a\b" names <folder>/a/b once drive X is mapped to a host folder
// (mapDrive). "\" and "/" both separate; "." and ".." are resolved without
// leaving the drive's root. A path that ends in a separator names what a link
// at its end points to, as Wine reads it. Names are matched as the host spells them (a POSIX
// host tells case apart). Paths and names cross in the ANSI code page of the
// given Text; the host spells them in UTF-8. A path that is not "X:\..." on a
// mapped drive is not found (ERROR_PATH_NOT_FOUND); a name with one of <>:"|?*
// is invalid (ERROR_INVALID_NAME).
//
// Attributes, as Wine 8 reports them for a POSIX file system; one rule:
// - DIRECTORY for a folder, ARCHIVE for anything else;
// - READONLY when no write permission bit (owner, group or others) is set;
// - HIDDEN when the name starts with a dot, or when user.DOSATTRIB holds it;
//   SYSTEM when user.DOSATTRIB holds it (see dos_attributes.h for the format);
// - a symbolic link is a REPARSE_POINT with the attributes of what it points to
//   (so a DIRECTORY when that is a folder); one that points nowhere is
//   ARCHIVE | REPARSE_POINT. This is Windows' rule: Wine 8 marks only links to
//   folders, reports a link to a file as that file and does not list one that
//   points nowhere.
//
// Operations. Each failure sets lastError() as GetLastError would; success
// leaves it alone.
// - SetFileAttributesA: READONLY takes every write bit from a file and its
//   absence gives the owner write permission back; a folder ignores READONLY,
//   as under Wine. HIDDEN and SYSTEM go to user.DOSATTRIB ("0x%x"), which goes
//   when neither is given, so a dot-name stays hidden. Other bits are ignored.
//   A link passes them to what it points to.
// - DeleteFileA removes a file, or a link itself (never what it points to). A
//   folder or a link to one, or a read-only file: ERROR_ACCESS_DENIED. A file
//   held in use: ERROR_SHARING_VIOLATION.
// - RemoveDirectoryA removes an empty folder, read-only or not (as under Wine),
//   or a link to a folder itself. Not empty: ERROR_DIR_NOT_EMPTY; a file:
//   ERROR_DIRECTORY; held in use: ERROR_SHARING_VIOLATION.
// - ListFolder lists in the host's order. A missing folder: ERROR_PATH_NOT_FOUND;
//   a file: ERROR_DIRECTORY.
// - A missing entry is ERROR_FILE_NOT_FOUND when its folder exists, else
//   ERROR_PATH_NOT_FOUND.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace tv {

// The shell's folders of a fresh profile of user "me" on drive C:, as Wine 8 names them.
std::map<KnownFolder, std::wstring> defaultKnownFolders();

class StandinFiles : public Files {
 public:
  enum class Op {
    SetFileAttributes,
    GetFileAttributes,
    DeleteFile,
    RemoveDirectory,
    ListFolder,
    CreateFile,
    SetFileAttributesByHandle,
    SetFileDispositionByHandle,
    SetFileDispositionExByHandle,
    ReOpenFile,
  };

  // One call as it arrived and how it ended.
  struct Call {
    Op op;
    std::string path;
    DWORD attributes = 0;  // given (set) or returned (get)
    bool succeeded = false;
    DWORD error = 0;  // when it failed
  };

  // The shell's folders start as a fresh profile names them (defaultKnownFolders).
  explicit StandinFiles(Text& text);

  BOOL SetFileAttributesA(const std::string& path, DWORD attributes) override;
  DWORD GetFileAttributesA(const std::string& path) override;
  BOOL DeleteFileA(const std::string& path) override;
  BOOL RemoveDirectoryA(const std::string& path) override;
  bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override;
  // The entry itself, as its folder lists it; a path that ends in a separator
  // names what a link at its end points to, as under Wine.
  bool FindFirstFileA(const std::string& path, DirEntry* entry) override;
  // files_standin_handles.cpp. An open entry is the host path it was opened on:
  // a link itself with FILE_FLAG_OPEN_REPARSE_POINT, else what it points to. A
  // folder needs FILE_FLAG_BACKUP_SEMANTICS; DELETE access to a file held in use
  // is a sharing violation; a read-only file refuses its delete disposition
  // (the disposition with FileDispositionInfoEx may ignore that).
  FileHandle CreateFileA(const std::string& path, DWORD access, DWORD share, DWORD flags) override;
  FileHandle ReOpenFile(FileHandle file, DWORD access, DWORD share, DWORD flags) override;
  bool GetFinalPathNameByHandleW(FileHandle file, std::wstring* path) override;
  // The attributes as listed, and the host's link count.
  BOOL GetFileInformationByHandle(FileHandle file, FileInformation* information) override;
  // Reads the file the handle holds where it is now, never through a link.
  bool ReadFile(FileHandle file, std::size_t limit, std::string* bytes) override;
  BOOL SetFileAttributesByHandle(FileHandle file, DWORD attributes) override;
  BOOL SetFileDispositionByHandle(FileHandle file, BOOL deleteFile) override;
  BOOL SetFileDispositionExByHandle(FileHandle file, DWORD flags) override;
  BOOL CloseHandle(FileHandle file) override;
  // The folders as set; E_INVALIDARG (0x80070057) for one that is not.
  HRESULT SHGetKnownFolderPath(KnownFolder folder, std::wstring* path) override;
  HRESULT ReadKnownFolderPath(KnownFolder folder, std::wstring* path) override;

  // Drive `letter` ('C') is the host folder `root`.
  void mapDrive(char letter, std::filesystem::path root);
  // The host path a Windows path names, if it is on a mapped drive.
  std::optional<std::filesystem::path> hostPath(const std::string& path) const;

  // Another program has the file or folder open without sharing deletion: it
  // cannot be deleted or removed until released. Throws std::invalid_argument
  // for a path on no mapped drive.
  void holdInUse(const std::string& path);
  void release(const std::string& path);

  // The host folder keeps its entries when their last handle closes with
  // their deletion set, as a folder the system may not change (an immutable
  // one, say) does: the disposition is taken, the removal then fails unseen.
  void refuseRemovalIn(const std::filesystem::path& folder) { refusingFolders_.insert(folder); }

  // The next `count` calls of `op` fail with `error` and change nothing.
  void failNext(Op op, DWORD error, int count = 1);

  // Links to files as Wine 8 shows them: the file itself, no reparse point, so
  // that opening one (even with FILE_FLAG_OPEN_REPARSE_POINT) and deleting one
  // reach the file it points to. Links to folders stay reparse points.
  void setWineFileLinks(bool wine) { wineFileLinks_ = wine; }
  // Whether FileDispositionInfoEx is known, as from Windows 10 on; without it
  // (as under Wine 8) it fails with ERROR_INVALID_PARAMETER.
  void setPosixDeleteOffered(bool offered) { posixDeleteOffered_ = offered; }
  void setFolder(KnownFolder folder, std::wstring path) { folders_[folder] = std::move(path); }
  void forgetFolder(KnownFolder folder) { folders_.erase(folder); }
  int openHandleCount() const { return static_cast<int>(handles_.size()); }
  // Where the open entry is now, as the host names it; nothing for a handle not open.
  std::optional<std::filesystem::path> hostOf(FileHandle file);

  DWORD GetLastError() override { return lastError_; }
  const std::vector<Call>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }

 private:
  struct Resolved {
    std::filesystem::path host;
    std::wstring name;  // the last component; empty for a drive root
  };
  std::optional<Resolved> resolve(const std::string& path, DWORD* error) const;
  DWORD attributesOf(const std::filesystem::path& host, const std::wstring& name) const;
  DWORD missingError(const Resolved& resolved) const;
  bool injectedFault(Op op, DWORD* error);
  // The head of every call by path: a fault injected for it, then its path
  // resolved. When either fails, the call is recorded as failed and nothing
  // comes back.
  std::optional<Resolved> enter(Call& call);
  bool fail(Call call, DWORD error);
  bool succeed(Call call);
  bool isHeld(const std::filesystem::path& host) const { return held_.count(host) != 0; }
  struct OpenEntry {
    std::filesystem::path host;
    int descriptor = -1;  // on Linux, an O_PATH descriptor: the kernel tells where the entry really is
    bool deleteOnClose = false;
  };
  // Where the open entry is now, as the host names it.
  std::filesystem::path currentHost(const OpenEntry& open) const;
  OpenEntry* openEntry(FileHandle file);
  // The same for a call on an open entry, recorded under the entry's host path.
  OpenEntry* enter(Call& call, FileHandle file);
  // The delete disposition, set or cleared; a read-only file refuses it unless told to ignore that.
  BOOL setDisposition(Call call, FileHandle file, bool deleteFile, bool ignoreReadOnly);
  // "\\?\X:\..." for a host path on a mapped drive.
  std::optional<std::wstring> windowsPath(const std::filesystem::path& host) const;

  Text& text_;
  std::map<char, std::filesystem::path> drives_;
  std::map<char, std::filesystem::path> canonicalDrives_;  // the drives' folders with their links resolved
  bool posixDeleteOffered_ = false;
  std::set<std::filesystem::path> held_;
  std::set<std::filesystem::path> refusingFolders_;
  std::map<Op, std::pair<DWORD, int>> faults_;
  std::vector<Call> calls_;
  DWORD lastError_ = 0;
  bool wineFileLinks_ = false;
  std::map<KnownFolder, std::wstring> folders_;
  std::map<std::uintptr_t, OpenEntry> handles_;
  std::uintptr_t nextHandle_ = 0x40;
};

}  // namespace tv

// The files as a clean would leave them, without changing one: every query
// goes to the real files, every change is only recorded, and later queries are
// answered as if the recorded changes had been made.
//
// - Deleting (a delete disposition set on an open file, then its handle
//   closed; DeleteFileA) and removing a folder make the entry, and all below
//   it, missing: listings leave it out, its attributes and opening it report
//   ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND below a missing folder).
// - Attributes set (by name or through a handle) are reported afterwards as
//   the system keeps them: a file's settable bits are replaced (with none
//   left it is NORMAL); a folder keeps its bits but read-only, hidden and
//   system, which are replaced. (A name Wine hides by itself, a dot-name,
//   stays hidden there; the clean sets attributes only on entries it lists,
//   and its folder lists show hidden folders too.)
// - What the system would refuse is refused the same way: a delete
//   disposition on a read-only file (ERROR_ACCESS_DENIED); removing a folder
//   that still holds something (ERROR_DIR_NOT_EMPTY) or is not a folder
//   (ERROR_DIRECTORY); deleting a folder or a read-only file. Whether another
//   program holds an entry without sharing its deletion is asked of the real
//   files by opening it for deletion, which changes nothing: opening a file
//   passes straight through, so such a file is refused at open as it would be.
//   Whether the system takes a file's delete disposition at all (a file
//   mapped into another program's memory refuses it) is asked of the real
//   handle by setting it and taking it back at once. A file whose data
//   another handle uses (found by opening it for deletion, sharing deletion
//   only) takes its delete disposition but stays until that handle is closed.
// - Handles are the real files' handles, opened and closed there. An open
//   that would change something by itself (FILE_FLAG_DELETE_ON_CLOSE, or
//   any flag but those that open an entry as it is) is refused with
//   ERROR_ACCESS_DENIED and never reaches the real files.
// - A file the system deletes in the course of another call the preview
//   models (the Internet cache deleting an entry's local file) is gone
//   afterwards just as if DeleteFileA had deleted it, unless that would have
//   failed; it is not one of deleted(), which the program asked for.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tv {

class PreviewFiles : public Files {
 public:
  explicit PreviewFiles(Files& real) : real_(real) {}

  BOOL SetFileAttributesA(const std::string& path, DWORD attributes) override;
  DWORD GetFileAttributesA(const std::string& path) override;
  BOOL DeleteFileA(const std::string& path) override;
  BOOL RemoveDirectoryA(const std::string& path) override;
  bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override;
  bool FindFirstFileA(const std::string& path, DirEntry* entry) override;
  DWORD GetLastError() override { return lastError_; }
  FileHandle CreateFileA(const std::string& path, DWORD access, DWORD share, DWORD flags) override;
  FileHandle ReOpenFile(FileHandle file, DWORD access, DWORD share, DWORD flags) override;
  bool GetFinalPathNameByHandleW(FileHandle file, std::wstring* path) override;
  BOOL GetFileInformationByHandle(FileHandle file, FileInformation* information) override;
  // A read changes nothing.
  bool ReadFile(FileHandle file, std::size_t limit, std::string* bytes) override {
    return real_.ReadFile(file, limit, bytes);
  }
  BOOL SetFileAttributesByHandle(FileHandle file, DWORD attributes) override;
  BOOL SetFileDispositionByHandle(FileHandle file, BOOL deleteFile) override;
  BOOL SetFileDispositionExByHandle(FileHandle file, DWORD flags) override;
  BOOL CloseHandle(FileHandle file) override;
  // The real files' ReadKnownFolderPath, for both: the shell's own lookup
  // writes to the registry.
  HRESULT SHGetKnownFolderPath(KnownFolder folder, std::wstring* path) override;
  HRESULT ReadKnownFolderPath(KnownFolder folder, std::wstring* path) override;

  // The entries a clean would have deleted or removed, in order, as the
  // program named them.
  const std::vector<std::string>& deleted() const { return deleted_; }

  // The system deletes this file by itself (DeleteFileW) while it does what
  // the program asked: recorded as gone unless that deletion would fail (a
  // folder, a read-only file, one held by another program). The last error
  // stays as it was.
  void systemDeletes(const std::string& path);

 private:
  struct Open {
    std::string path;
    bool deleteOnClose = false;
  };
  // The missing error for a path that is gone, or 0 when it is not gone.
  DWORD goneError(const std::string& path) const;
  DWORD withRecordedAttributes(const std::string& key, DWORD attributes) const;
  // Another program's handle keeps the entry: opening it for deletion fails.
  DWORD heldError(const std::string& path, bool folder);
  // Another handle or a mapped view uses the file's data: its deletion would
  // be refused, or would wait for that handle, so the file stays.
  bool othersUse(const std::string& path);
  // Whether the real system takes the file's delete disposition (the plain
  // one for no `flags`): set on the real handle and taken back at once. A file
  // mapped into another program's memory, whose handle is closed, refuses it,
  // and nothing else tells.
  bool systemTakesDisposition(FileHandle file, DWORD flags);
  void recordAttributes(const std::string& path, DWORD attributes);
  void recordGone(const std::string& path, bool byProgram = true);
  // DeleteFileA's checks; 0 when it would delete the file, else its error.
  DWORD deleteRefusal(const std::string& path);
  BOOL fail(DWORD error);
  BOOL failFromReal();

  Files& real_;
  std::set<std::string> gone_;               // path keys
  std::map<std::string, DWORD> attributes_;  // path key -> the attributes set
  std::map<FileHandle, Open> open_;
  std::vector<std::string> deleted_;
  DWORD lastError_ = 0;
};

}  // namespace tv

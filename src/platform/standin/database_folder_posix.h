// A browser database's folder on a POSIX host (the stand-in's drives): the
// folder is opened once and held, and each file is reached by its name
// relative to that descriptor (a folder renamed or swapped for a link later
// leads nowhere else), opened with O_NOFOLLOW and without waiting (a FIFO
// planted as a file never blocks the open), then checked through its
// descriptor: a regular file with one name, really at the folder's canonical
// path and that name (the kernel's own answer, /proc/self/fd). Locks are
// open file description locks, which SQLite's own locks on the same bytes in
// this or another process conflict with.
#pragma once
#include <filesystem>

#include "platform/database_folder.h"

namespace tv {

class PosixDatabaseFolder : public DatabaseFolder {
 public:
  // `folder` where the walk reaches it, `canonical` where it must really be.
  PosixDatabaseFolder(const std::filesystem::path& folder, std::filesystem::path canonical);
  ~PosixDatabaseFolder() override;
  PosixDatabaseFolder(const PosixDatabaseFolder&) = delete;
  PosixDatabaseFolder& operator=(const PosixDatabaseFolder&) = delete;

  int open(const std::wstring& name, FileAccess access, std::unique_ptr<DatabaseFile>* file) override;
  int remove(const std::wstring& name) override;
  bool exists(const std::wstring& name) override;

 private:
  int openChecked(const std::wstring& name, int flags, bool create, int* descriptor);

  std::filesystem::path canonical_;
  int folder_ = -1;         // the folder where it was when the clean looked; -1 when it was not there
  bool elsewhere_ = false;  // it was there, but not where the walk found it
};

}  // namespace tv

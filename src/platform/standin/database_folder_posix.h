// A browser database's folder on a POSIX host (the stand-in's drives): each
// file opened with O_NOFOLLOW, then checked through its descriptor: a
// regular file with one name, really at the folder's canonical path and that
// name (the kernel's own answer, /proc/self/fd). Locks are open file
// description locks, which SQLite's own locks on the same bytes in this or
// another process conflict with.
#pragma once
#include <filesystem>

#include "platform/database_folder.h"

namespace tv {

class PosixDatabaseFolder : public DatabaseFolder {
 public:
  // `folder` where the walk reaches it, `canonical` where it must really be.
  PosixDatabaseFolder(std::filesystem::path folder, std::filesystem::path canonical)
      : folder_(std::move(folder)), canonical_(std::move(canonical)) {}

  int open(const std::wstring& name, FileAccess access, std::unique_ptr<DatabaseFile>* file) override;
  int remove(const std::wstring& name) override;
  bool exists(const std::wstring& name) override;

 private:
  int openChecked(const std::wstring& name, int flags, bool create, int* descriptor);

  std::filesystem::path folder_;
  std::filesystem::path canonical_;
};

}  // namespace tv

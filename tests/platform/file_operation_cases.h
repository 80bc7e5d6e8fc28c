// What each file operation does to a small folder, and the error it reports
// when it fails. The stand-in's tests and the real backend's tests (under Wine)
// check the same cases.
//
// Every case starts from a fresh folder holding:
//   file.txt, read-only.txt (read-only), held.txt (open elsewhere, deletion not
//   shared), empty\ (an empty folder), full\inner.txt
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tv::operation_cases {

enum class Action { DeleteFile, RemoveDirectory, SetArchive, GetAttributes, ListFolder, FindEntry };

inline constexpr DWORD kAnyError = 0;  // fails, for a reason that differs between systems

struct OperationCase {
  const char* what;
  Action action;
  const char* path;  // inside the folder
  bool succeeds;
  DWORD error;       // GetLastError when it fails
  bool existsAfter;  // whether the path still names something afterwards
};

inline const OperationCase kOperationCases[] = {
    {"delete a file", Action::DeleteFile, "file.txt", true, 0, false},
    {"delete a missing file", Action::DeleteFile, "nothing.txt", false, ERROR_FILE_NOT_FOUND_, false},
    {"delete in a missing folder", Action::DeleteFile, "missing\\a.txt", false, ERROR_PATH_NOT_FOUND_, false},
    {"delete a read-only file", Action::DeleteFile, "read-only.txt", false, ERROR_ACCESS_DENIED_, true},
    {"delete a folder", Action::DeleteFile, "empty", false, ERROR_ACCESS_DENIED_, true},
    {"delete a file in use", Action::DeleteFile, "held.txt", false, ERROR_SHARING_VIOLATION_, true},
    {"remove an empty folder", Action::RemoveDirectory, "empty", true, 0, false},
    {"remove a folder with a file", Action::RemoveDirectory, "full", false, ERROR_DIR_NOT_EMPTY_, true},
    {"remove a file", Action::RemoveDirectory, "file.txt", false, ERROR_DIRECTORY_, true},
    {"remove a missing folder", Action::RemoveDirectory, "nothing", false, ERROR_FILE_NOT_FOUND_, false},
    {"archive a read-only file", Action::SetArchive, "read-only.txt", true, 0, true},
    {"archive a file in use", Action::SetArchive, "held.txt", true, 0, true},
    {"archive a missing file", Action::SetArchive, "nothing.txt", false, ERROR_FILE_NOT_FOUND_, false},
    {"attributes of a missing file", Action::GetAttributes, "nothing.txt", false, ERROR_FILE_NOT_FOUND_, false},
    {"attributes in a missing folder", Action::GetAttributes, "missing\\a.txt", false, ERROR_PATH_NOT_FOUND_, false},
    {"list an empty folder", Action::ListFolder, "empty", true, 0, true},
    {"list a missing folder", Action::ListFolder, "nothing", false, ERROR_PATH_NOT_FOUND_, false},
    {"list a file", Action::ListFolder, "file.txt", false, kAnyError, true},
    {"find a file", Action::FindEntry, "file.txt", true, 0, true},
    {"find a folder", Action::FindEntry, "empty", true, 0, true},
    {"find a missing file", Action::FindEntry, "nothing.txt", false, ERROR_FILE_NOT_FOUND_, false},
    // The system's file systems read "<", ">" and '"' as wildcards too
    // (any run of characters, any one, a dot): a search that names one entry takes none.
    {"find by a star", Action::FindEntry, "*.txt", false, ERROR_INVALID_NAME_, false},
    {"find by a question mark", Action::FindEntry, "fil?.txt", false, ERROR_INVALID_NAME_, false},
    {"find by a less-than sign", Action::FindEntry, "file<", false, ERROR_INVALID_NAME_, false},
    {"find by a greater-than sign", Action::FindEntry, "fil>.txt", false, ERROR_INVALID_NAME_, false},
    {"find by a double quote", Action::FindEntry, "file\"txt", false, ERROR_INVALID_NAME_, false},
};

// Runs one case in `folder` (no trailing backslash). `poison` runs just before
// the operation; the interface's GetLastError is read just after it.
inline void checkOperation(Files& files, const std::string& folder, const OperationCase& c,
                           const std::function<void()>& poison) {
  SCOPED_TRACE(c.what);
  const std::string path = folder + "\\" + c.path;
  std::vector<DirEntry> entries{{"poison", 0}};
  DirEntry found{"poison", 0};
  poison();
  bool succeeded = false;
  switch (c.action) {
    case Action::DeleteFile: succeeded = files.DeleteFileA(path) != 0; break;
    case Action::RemoveDirectory: succeeded = files.RemoveDirectoryA(path) != 0; break;
    case Action::SetArchive: succeeded = files.SetFileAttributesA(path, FILE_ATTRIBUTE_ARCHIVE_) != 0; break;
    case Action::GetAttributes: succeeded = files.GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES_; break;
    case Action::ListFolder: succeeded = files.ListFolder(path, &entries); break;
    case Action::FindEntry: succeeded = files.FindFirstFileA(path, &found); break;
  }
  const DWORD error = files.GetLastError();
  EXPECT_EQ(succeeded, c.succeeds);
  if (!succeeded && c.error != kAnyError) {
    EXPECT_EQ(error, c.error);
  }
  if (c.action == Action::ListFolder) {
    EXPECT_TRUE(entries.empty()) << "entries of an empty or failed listing";
  }
  if (c.action == Action::FindEntry && succeeded) {
    EXPECT_EQ(found.name, c.path) << "the entry's own name";
  }
  EXPECT_EQ(files.GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES_, c.existsAfter);
  if (c.action == Action::SetArchive && succeeded) {
    EXPECT_EQ(files.GetFileAttributesA(path), FILE_ATTRIBUTE_ARCHIVE_);
  }
}

}  // namespace tv::operation_cases

#include "platform/win32/databases_win32.h"

#include <sqlite3.h>
#include <windows.h>

#include "platform/database_copies.h"

namespace tv {
namespace {

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
  return out;
}

bool identityOf(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  return file != nullptr && file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, information);
}

}  // namespace

int Win32Databases::openToChange(const std::wstring& path, sqlite3** db) {
  // A path that is not valid UTF-16 opens nothing: an empty name would be a temporary database.
  const std::string name = utf8(path);
  if (name.empty()) {
    *db = nullptr;
    return SQLITE_CANTOPEN;
  }
  return sqlite3_open_v2(name.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE, nullptr);
}

int Win32Databases::openCopy(const std::wstring& path, DatabaseCopies& copies, sqlite3** db) {
  const std::string name = utf8(path);
  if (name.empty()) {
    *db = nullptr;
    return SQLITE_CANTOPEN;
  }
  return copies.open(name, db);
}

bool Win32Databases::isCheckedFile(sqlite3* db, FileHandle checked) {
  HANDLE opened = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_WIN32_GET_HANDLE, &opened) != SQLITE_OK) return false;
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  return identityOf(opened, &a) && identityOf(reinterpret_cast<HANDLE>(checked.bits()), &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace tv

#include "platform/standin/databases_standin.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include "platform/database_copies.h"

namespace tv {
namespace {

bool sameHostFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

std::string StandinDatabases::hostPathOf(const std::wstring& path) {
  const std::string ansi = text_.ToAnsi(path);
  if (text_.FromAnsi(ansi) != path) return "/nonexistent/\x01";
  const std::optional<std::filesystem::path> host = files_.hostPath(ansi);
  return host ? host->string() : "/nonexistent/\x01";
}

int StandinDatabases::openToChange(const std::wstring& path, sqlite3** db) {
  return sqlite3_open_v2(hostPathOf(path).c_str(), db,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_EXRESCODE, nullptr);
}

int StandinDatabases::openCopy(const std::wstring& path, DatabaseCopies& copies, sqlite3** db) {
  return copies.open(hostPathOf(path), db);
}

bool StandinDatabases::isCheckedFile(sqlite3* db, FileHandle checked) {
  const char* opened = sqlite3_db_filename(db, "main");
  const std::optional<std::filesystem::path> held = files_.hostOf(checked);
  return opened != nullptr && held && sameHostFile(opened, held->string());
}

}  // namespace tv

#include "platform/standin/databases_standin.h"

#include <sqlite3.h>

#include <filesystem>

#include "platform/database_copies.h"

namespace tv {
namespace {

bool sameHostFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

std::string StandinDatabases::hostPathOf(const std::wstring& path) {
  const std::string ansi = text_.ToAnsi(path);
  if (text_.FromAnsi(ansi) != path) return "/nonexistent/\x01";
  const std::optional<std::filesystem::path> host = files_.hostPath(ansi);
  if (!host) return "/nonexistent/\x01";
  const std::u8string utf8 = host->u8string();  // SQLite's names are UTF-8 on every host
  return std::string(utf8.begin(), utf8.end());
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
  return opened != nullptr && held &&
         sameHostFile(std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(opened))), *held);
}

}  // namespace tv

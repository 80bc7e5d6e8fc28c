/*
 * Turns a DatabasePlace into a folder object on the host and passes it to openCheckedDatabase.
 * Both opens take this path and differ only in whether changes are set aside. folderOf() always
 * gives an object: a place that cannot be mapped becomes a NoFolder, so callers need no null
 * check.
 */
#include "platform/standin/databases_standin.h"

#include <sqlite3.h>

#ifdef _WIN32
#include "platform/win32/database_folder_win32.h"
#else
#include "platform/standin/database_folder_posix.h"
#endif

namespace tv {
namespace {

namespace fs = std::filesystem;

// A folder no file is in: every open answers "no such file".
class NoFolder : public DatabaseFolder {
 public:
  int open(const std::wstring&, FileAccess, std::unique_ptr<DatabaseFile>*) override { return SQLITE_CANTOPEN; }
  // Nothing to remove counts as removed, the answer PosixDatabaseFolder gives for a missing file.
  int remove(const std::wstring&) override { return SQLITE_OK; }
  bool exists(const std::wstring&) override { return false; }
};

}  // namespace

std::unique_ptr<DatabaseFolder> StandinDatabases::folderOf(const DatabasePlace& place) {
  const std::string folder = text_.ToAnsi(place.folder), final = text_.ToAnsi(place.folderFinal);
  // A name the code page cannot hold comes back changed from the round trip and might name another
  // folder, so it gets no folder at all.
  if (text_.FromAnsi(folder) != place.folder || text_.FromAnsi(final) != place.folderFinal)
    return std::make_unique<NoFolder>();
  const std::optional<fs::path> host = files_.hostPath(folder), hostFinal = files_.hostPath(final);
  if (!host || !hostFinal) return std::make_unique<NoFolder>();
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(*hostFinal, error);
  if (error) return std::make_unique<NoFolder>();
#ifdef _WIN32
  return std::make_unique<Win32DatabaseFolder>(host->wstring(),
                                               Win32DatabaseFolder::finalPathOfFolder(canonical.wstring()));
#else
  return std::make_unique<PosixDatabaseFolder>(*host, canonical);
#endif
}

int StandinDatabases::openToChange(const DatabasePlace& place, sqlite3** db) {
  return openCheckedDatabase(folderOf(place), place, nullptr, db);
}

int StandinDatabases::openChangesAside(const DatabasePlace& place, ChangesAside& aside, sqlite3** db) {
  return openCheckedDatabase(folderOf(place), place, &aside, db);
}

}  // namespace tv

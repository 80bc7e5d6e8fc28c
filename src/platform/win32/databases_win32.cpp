/*
 * Each call builds a new Win32DatabaseFolder from the place and hands its ownership to
 * openCheckedDatabase, whose result is returned unchanged.
 */
#include "platform/win32/databases_win32.h"

#include "platform/win32/database_folder_win32.h"

namespace tv {

int Win32Databases::openToChange(const DatabasePlace& place, sqlite3** db) {
  return openCheckedDatabase(std::make_unique<Win32DatabaseFolder>(place.folder, place.folderFinal), place, nullptr,
                             db);
}

// Differs from openToChange only in passing the caller's aside instead of nullptr.
int Win32Databases::openChangesAside(const DatabasePlace& place, ChangesAside& aside, sqlite3** db) {
  return openCheckedDatabase(std::make_unique<Win32DatabaseFolder>(place.folder, place.folderFinal), place, &aside, db);
}

}  // namespace tv

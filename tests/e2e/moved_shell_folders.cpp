/*
 * Redirects per-user shell folder registry values for the lifetime of an object. The constructor
 * snapshots each value under both keys and then overwrites it, and the destructor replays the
 * snapshots. Failed writes show only through written(); failures while restoring are ignored.
 */
#include "tests/e2e/moved_shell_folders.h"

#include <utility>

namespace e2e {

namespace {

constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

bool setValue(const wchar_t* key, const wchar_t* name, DWORD type, const BYTE* data, DWORD size) {
  HKEY opened = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) != ERROR_SUCCESS)
    return false;
  const bool set = RegSetValueExW(opened, name, 0, type, data, size) == ERROR_SUCCESS;
  RegCloseKey(opened);
  return set;
}

void deleteValue(const wchar_t* key, const wchar_t* name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) return;
  RegDeleteValueW(opened, name);
  RegCloseKey(opened);
}

}  // namespace

std::wstring shellFoldersValue(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2] = {};
  // Holding back one wchar_t keeps the last element zero: 1038 of the 1040 bytes are offered, and
  // a longer value fails and reads as empty.
  DWORD size = sizeof value - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, kShellFolders, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return L"";
  return value;
}

MovedShellFolders::MovedShellFolders(const std::wstring& to, std::vector<const wchar_t*> names)
    : to_(to), names_(std::move(names)) {
  for (const wchar_t* key : {kShellFolders, kUserShellFolders})
    for (const wchar_t* name : names_) {
      // Keeps the key and name pointers, not their text, so the caller's name strings must outlive
      // this object.
      Saved saved{key, name, false, REG_NONE, {}};
      HKEY opened = nullptr;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &opened) == ERROR_SUCCESS) {
        DWORD size = 0;
        if (RegQueryValueExW(opened, name, nullptr, &saved.type, nullptr, &size) == ERROR_SUCCESS) {
          saved.data.resize(size);
          // The first query only gave the size; a value counts as present only if this second read
          // succeeds too.
          saved.present =
              RegQueryValueExW(opened, name, nullptr, &saved.type, saved.data.data(), &size) == ERROR_SUCCESS;
          saved.data.resize(size);
        }
        RegCloseKey(opened);
      }
      // Recorded before the write, so the destructor also covers a value whose write fails.
      saved_.push_back(saved);
      // As a user sets them: the path itself where the program reads, an
      // expandable string where the shell reads.
      const DWORD type = key == kShellFolders ? REG_SZ : REG_EXPAND_SZ;
      // The size counts the terminator, so an empty path writes 2 bytes. setValue stands left of
      // && so that one failure does not skip later writes.
      written_ = setValue(key, name, type, reinterpret_cast<const BYTE*>(to.c_str()),
                          static_cast<DWORD>((to.size() + 1) * sizeof(wchar_t))) &&
                 written_;
    }
}

MovedShellFolders::~MovedShellFolders() {
  for (const Saved& saved : saved_) {
    // A value that was absent is deleted, since writing it back empty would leave a setting that
    // was not there.
    if (saved.present)
      setValue(saved.key, saved.name, saved.type, saved.data.data(), static_cast<DWORD>(saved.data.size()));
    else
      deleteValue(saved.key, saved.name);
  }
}

}  // namespace e2e

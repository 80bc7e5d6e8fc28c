// The shell's folders found without asking the shell. SHGetKnownFolderPath
// writes as it answers: it copies the folder's "User Shell Folders" value,
// expanded, to its "Shell Folders" value (Wine 8 does so on every call, and
// creates both keys when they are missing; Windows keeps "Shell Folders" up to
// date for older programs the same way). Asked with KF_FLAG_DEFAULT_PATH it
// reads nothing of the user's and writes nothing: it names the folder's
// default place. So the folder's own value is read here, where the shell
// reads it, and the default is asked of the shell only when there is none.
#include <windows.h>
// after windows.h, which they need
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/files_win32.h"
#include "platform/win32/known_folder_ids.h"

namespace tv {
namespace {

constexpr wchar_t kFolderDescriptions[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FolderDescriptions\\";
constexpr wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

struct StoredText {
  ::DWORD type = REG_SZ;
  std::wstring text;  // up to its first zero character
};

// A REG_SZ or REG_EXPAND_SZ value as it is stored; the key is opened for
// reading only, and nothing is created.
std::optional<StoredText> readText(HKEY root, const std::wstring& key, const std::wstring& name) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return std::nullopt;
  std::optional<StoredText> result;
  std::vector<BYTE> data(512);
  // A value that grows between the size learnt and the read is asked for again, a few times.
  for (int attempt = 0; attempt < 4; ++attempt) {
    ::DWORD type = REG_NONE;
    auto size = static_cast<::DWORD>(data.size());
    const LONG rc = ::RegQueryValueExW(opened, name.c_str(), nullptr, &type, data.data(), &size);
    if (rc == ERROR_MORE_DATA) {
      data.resize(size + 2);
      continue;
    }
    if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
      std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
      if (const std::size_t nul = text.find(L'\0'); nul != std::wstring::npos) text.resize(nul);
      result = StoredText{type, std::move(text)};
    }
    break;
  }
  ::RegCloseKey(opened);
  return result;
}

std::optional<::DWORD> readDword(HKEY root, const std::wstring& key, const wchar_t* name) {
  ::DWORD value = 0;
  ::DWORD size = sizeof value;
  if (::RegGetValueW(root, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

std::wstring expanded(const std::wstring& text) {
  std::wstring out(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const ::DWORD needed = ::ExpandEnvironmentStringsW(text.c_str(), out.data(), static_cast<::DWORD>(out.size()));
    if (needed == 0) return text;
    if (needed <= out.size()) {
      out.resize(needed - 1);  // less its terminating zero
      return out;
    }
    out.assign(needed, L'\0');
  }
  return text;
}

// The folder's value in "User Shell Folders", where the shell looks for it:
// the current user's, then (as Wine also looks) the machine's for a folder of
// the user; the machine's for a common folder. Named by the folder's id, or by
// the name its definition gives (the name older systems gave it).
std::optional<std::wstring> userShellFolder(const std::wstring& id) {
  const std::wstring description = kFolderDescriptions + id;
  const std::optional<::DWORD> category = readDword(HKEY_LOCAL_MACHINE, description, L"Category");
  std::vector<HKEY> roots;
  if (category == KF_CATEGORY_PERUSER)
    roots = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
  else if (category == KF_CATEGORY_COMMON)
    roots = {HKEY_LOCAL_MACHINE};
  std::vector<std::wstring> names = {id};
  if (const std::optional<StoredText> name = readText(HKEY_LOCAL_MACHINE, description, L"Name"))
    if (!name->text.empty()) names.push_back(name->text);
  for (HKEY root : roots) {
    for (const std::wstring& name : names) {
      if (const std::optional<StoredText> value = readText(root, kUserShellFolders, name))
        return value->type == REG_EXPAND_SZ ? expanded(value->text) : value->text;
    }
  }
  return std::nullopt;
}

}  // namespace

HRESULT Win32Files::ReadKnownFolderPath(KnownFolder folder, std::wstring* path) {
  const KNOWNFOLDERID& id = knownFolderId(folder);
  wchar_t guid[39] = {};
  if (::StringFromGUID2(id, guid, 39) == 0) return E_FAIL;
  std::optional<std::wstring> found = userShellFolder(guid);
  if (!found) {
    PWSTR fallback = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT_PATH | KF_FLAG_DONT_VERIFY, nullptr, &fallback);
    if (result == S_OK) found = fallback;
    ::CoTaskMemFree(fallback);  // also on failure, as the documentation asks
    if (result != S_OK) return result;
  }
  // As the shell's own answer: a folder that is not there is not named.
  if (::GetFileAttributesW(found->c_str()) == INVALID_FILE_ATTRIBUTES) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  *path = std::move(*found);
  return S_OK;
}

}  // namespace tv

// The shell's folders the cleaners empty below, as this prefix names them,
// laid out as the stand-in names them for its own profile; and the lookup
// the preview makes, which finds each folder where the shell does and writes
// nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/standin/files_standin.h"
#include "platform/win32/files_win32.h"

namespace tv {
namespace {

TEST(KnownFoldersWin32, TheLocalAndLowIntegrityApplicationDataLieInTheProfileAsOnTheStandin) {
  Win32Files files;
  std::wstring profile, local, low;
  ASSERT_EQ(files.SHGetKnownFolderPath(KnownFolder::Profile, &profile), S_OK);
  ASSERT_EQ(files.SHGetKnownFolderPath(KnownFolder::LocalAppData, &local), S_OK);
  ASSERT_EQ(files.SHGetKnownFolderPath(KnownFolder::LocalAppDataLow, &low), S_OK);
  EXPECT_EQ(local, profile + L"\\AppData\\Local");
  EXPECT_EQ(low, profile + L"\\AppData\\LocalLow");
  const ::DWORD attributes = GetFileAttributesW(low.c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "the folder is there";
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);

  const auto standin = defaultKnownFolders();
  const std::wstring standinProfile = standin.at(KnownFolder::Profile);
  EXPECT_EQ(standin.at(KnownFolder::LocalAppData), standinProfile + L"\\AppData\\Local");
  EXPECT_EQ(standin.at(KnownFolder::LocalAppDataLow), standinProfile + L"\\AppData\\LocalLow");
}

// The lookup test walks this table by index and keeps the results of both lookups under the same
// index, so the order is free but must not change during a run.
constexpr KnownFolder kEveryFolder[] = {
    KnownFolder::Profile,
    KnownFolder::Desktop,
    KnownFolder::Documents,
    KnownFolder::Pictures,
    KnownFolder::Music,
    KnownFolder::Videos,
    KnownFolder::Downloads,
    KnownFolder::Favorites,
    KnownFolder::StartMenu,
    KnownFolder::Programs,
    KnownFolder::Templates,
    KnownFolder::SendTo,
    KnownFolder::RoamingAppData,
    KnownFolder::LocalAppData,
    KnownFolder::LocalAppDataLow,
    KnownFolder::Fonts,
    KnownFolder::Windows,
    KnownFolder::System,
    KnownFolder::ProgramFiles,
    KnownFolder::ProgramFilesX86,
    KnownFolder::ProgramFilesCommon,
    KnownFolder::ProgramData,
    KnownFolder::Public,
    KnownFolder::PublicDesktop,
    KnownFolder::PublicDocuments,
    KnownFolder::PublicPictures,
    KnownFolder::PublicMusic,
    KnownFolder::PublicVideos,
    KnownFolder::PublicDownloads,
    KnownFolder::Recent,
    KnownFolder::History,
    KnownFolder::InternetCache,
    KnownFolder::Cookies,
    KnownFolder::SavedGames,
    KnownFolder::Links,
    KnownFolder::Contacts,
    KnownFolder::Searches,
    KnownFolder::OneDrive,
    KnownFolder::Objects3D,
    KnownFolder::Startup,
    KnownFolder::AdminTools,
    KnownFolder::NetHood,
    KnownFolder::PrintHood,
    KnownFolder::Libraries,
    KnownFolder::QuickLaunch,
    KnownFolder::AccountPictures,
    KnownFolder::CDBurning,
    KnownFolder::UserProgramFiles,
    KnownFolder::UserProgramFilesCommon,
    KnownFolder::Ringtones,
    KnownFolder::ApplicationShortcuts,
    KnownFolder::GameTasks,
    KnownFolder::SystemX86,
    KnownFolder::ResourceDir,
    KnownFolder::ProgramFilesCommonX86,
    KnownFolder::CommonStartMenu,
    KnownFolder::CommonPrograms,
    KnownFolder::CommonStartup,
    KnownFolder::CommonAdminTools,
    KnownFolder::CommonTemplates,
    KnownFolder::UserProfiles,
    KnownFolder::PublicLibraries,
    KnownFolder::PublicRingtones,
    KnownFolder::PublicGameTasks,
    KnownFolder::Screenshots,
    KnownFolder::CameraRoll,
    KnownFolder::SavedPictures,
    KnownFolder::Playlists,
    KnownFolder::OneDriveDocuments,
    KnownFolder::OneDrivePictures,
    KnownFolder::OneDriveCameraRoll,
    KnownFolder::AppDataDesktop,
    KnownFolder::AppDataDocuments,
    KnownFolder::AppDataFavorites,
    KnownFolder::AppDataProgramData,
    KnownFolder::RoamingTiles,
    KnownFolder::RoamedTileImages,
    KnownFolder::SearchHistory,
    KnownFolder::SearchTemplates,
    KnownFolder::UserPinned,
    KnownFolder::ImplicitAppShortcuts,
    KnownFolder::OriginalImages,
    KnownFolder::PublicUserTiles,
};

// The shell keeps expanded paths under "Shell Folders", while "User Shell Folders" holds the
// configured locations, often with variables such as %USERPROFILE% in them.
constexpr const wchar_t* kShellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const wchar_t* kUserShellFolders =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Every value of a key, with its type and data; "missing" when there is no key.
std::vector<std::wstring> values(HKEY root, const wchar_t* path) {
  std::vector<std::wstring> all;
  HKEY key = nullptr;
  // An absent key gives one marker line and an empty key gives none, so a key created between two
  // snapshots shows as a difference even with no value in it.
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return {L"missing"};
  // The lengths inside the loop are set afresh each round: RegEnumValueW takes the buffer sizes in
  // them and overwrites them with the lengths used, so a short value would otherwise leave too
  // little room for the next.
  for (::DWORD i = 0;; ++i) {
    // A value name can have up to 16383 characters, and the terminator takes one more.
    wchar_t name[16384];
    BYTE data[4096];
    ::DWORD length = 16384, type = 0, size = sizeof data;
    if (RegEnumValueW(key, i, name, &length, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    // The size is in bytes and the text in two-byte units, so half of it is the length. A REG_SZ
    // of "ab" stored with its terminator has 6 bytes and gives three characters, the null
    // included.
    all.push_back(std::wstring(name, length) + L"=" + std::to_wstring(type) + L":" +
                  std::wstring(reinterpret_cast<const wchar_t*>(data), size / 2));
  }
  RegCloseKey(key);
  return all;
}

std::vector<std::wstring> shellFolderKeys() {
  std::vector<std::wstring> all;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    for (const wchar_t* path : {kShellFolders, kUserShellFolders}) {
      const std::vector<std::wstring> some = values(root, path);
      all.insert(all.end(), some.begin(), some.end());
    }
  return all;
}

// The user's "Shell Folders" key emptied, and filled again as it was when it goes.
class EmptiedShellFolders {
 public:
  EmptiedShellFolders() {
    // If the key does not open, nothing is saved or deleted and count() stays 0, which stops the
    // test that uses it.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, KEY_ALL_ACCESS, &key_) != ERROR_SUCCESS) return;
    for (::DWORD i = 0;; ++i) {
      wchar_t name[16384];
      BYTE data[4096];
      ::DWORD length = 16384, type = 0, size = sizeof data;
      if (RegEnumValueW(key_, i, name, &length, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
      saved_.push_back({std::wstring(name, length), type, std::vector<BYTE>(data, data + size)});
    }
    // Deleting waits until the enumeration is over, because removing a value shifts the indexes of
    // the others and a loop counting upwards would pass some by.
    for (const Saved& value : saved_) RegDeleteValueW(key_, value.name.c_str());
  }
  ~EmptiedShellFolders() {
    // Type and raw bytes go back as they were read, so an expandable string stays one. When the
    // key was not opened the list is empty and nothing is written.
    for (const Saved& value : saved_)
      RegSetValueExW(key_, value.name.c_str(), 0, value.type, value.data.data(),
                     static_cast<::DWORD>(value.data.size()));
    if (key_) RegCloseKey(key_);
  }
  // A copy would write the values back and close the same key a second time.
  EmptiedShellFolders(const EmptiedShellFolders&) = delete;
  EmptiedShellFolders& operator=(const EmptiedShellFolders&) = delete;
  std::size_t count() const { return saved_.size(); }

 private:
  struct Saved {
    std::wstring name;
    ::DWORD type;
    std::vector<BYTE> data;
  };
  HKEY key_ = nullptr;
  std::vector<Saved> saved_;
};

TEST(KnownFoldersWin32, TheReadLookupFindsEveryFolderTheShellNamesAndWritesNothing) {
  Win32Files files;
  std::vector<std::wstring> read(std::size(kEveryFolder)), named(std::size(kEveryFolder));
  std::vector<HRESULT> readResults(std::size(kEveryFolder));
  {
    EmptiedShellFolders emptied;
    ASSERT_GT(emptied.count(), 10u) << "the prefix names its folders";
    // Taken after the emptying, so that any folder value the lookup writes appears as a new line.
    // With the key still full, writing the same value again would go unnoticed.
    const std::vector<std::wstring> before = shellFolderKeys();
    for (std::size_t i = 0; i < std::size(kEveryFolder); ++i) {
      // A lookup that reports success without setting the path leaves the poison, which then fails
      // the comparison with the shell's path.
      read[i] = L"(poison)";
      readResults[i] = files.ReadKnownFolderPath(kEveryFolder[i], &read[i]);
    }
    EXPECT_EQ(shellFolderKeys(), before) << "the read lookup wrote to the registry";
  }
  // The shell's own answers, afterwards: they write.
  for (std::size_t i = 0; i < std::size(kEveryFolder); ++i) {
    SCOPED_TRACE(testing::Message() << "folder " << static_cast<int>(kEveryFolder[i]));
    named[i] = L"(poison)";
    const HRESULT shell = files.SHGetKnownFolderPath(kEveryFolder[i], &named[i]);
    // Only success or failure has to agree, not the exact error code, and the paths are compared
    // only when the shell gives one.
    EXPECT_EQ(readResults[i] == S_OK, shell == S_OK);
    if (shell == S_OK) {
      EXPECT_EQ(read[i], named[i]);
    }
  }
}

// A folder moved by its "User Shell Folders" value, or named there by a value
// that names nothing, is found as the shell finds it, or not at all as the
// shell fails.
TEST(KnownFoldersWin32, TheReadLookupFollowsTheUsersOwnValueAsTheShellDoes) {
  Win32Files files;
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // GetTempPathW ends its answer with a backslash, so the name follows directly.
  const std::wstring moved = std::wstring(temp) + L"moved-recent";
  CreateDirectoryW(moved.c_str(), nullptr);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kUserShellFolders, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  BYTE saved[4096];
  ::DWORD type = 0, size = sizeof saved;
  // Type, bytes and size are kept for writing the value back at the end. The check comes before
  // the first change, so stopping here leaves the registry as it was.
  ASSERT_EQ(RegQueryValueExW(key, L"Recent", nullptr, &type, saved, &size), ERROR_SUCCESS);
  const struct {
    const char* what;
    ::DWORD type;
    std::wstring value;
  } cases[] = {
      {"moved, expanded", REG_EXPAND_SZ, L"%TEMP%\\moved-recent"},
      {"moved, plain", REG_SZ, moved},
      {"naming nothing", REG_EXPAND_SZ, L"%NOT_A_VARIABLE%\\nowhere"},
      {"empty", REG_SZ, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The size counts bytes and includes the terminator: the empty case is written as (0 + 1) * 2
    // = 2 bytes, not as a value without data.
    RegSetValueExW(key, L"Recent", 0, c.type, reinterpret_cast<const BYTE*>(c.value.c_str()),
                   static_cast<::DWORD>((c.value.size() + 1) * sizeof(wchar_t)));
    std::wstring read = L"(poison)", named = L"(poison)";
    // The read lookup goes first in each case too, so it meets the value just set and not anything
    // the shell's call wrote in answer to it.
    const HRESULT readResult = files.ReadKnownFolderPath(KnownFolder::Recent, &read);
    const HRESULT shell = files.SHGetKnownFolderPath(KnownFolder::Recent, &named);
    EXPECT_EQ(readResult == S_OK, shell == S_OK);
    if (shell == S_OK) {
      EXPECT_EQ(read, named);
    }
  }
  // This has to come before the last shell call, which would otherwise still find the location of
  // the last case.
  RegSetValueExW(key, L"Recent", 0, type, saved, size);
  RegCloseKey(key);
  std::wstring back;
  files.SHGetKnownFolderPath(KnownFolder::Recent, &back);  // the shell's own value written back
  RemoveDirectoryW(moved.c_str());
}

}  // namespace
}  // namespace tv

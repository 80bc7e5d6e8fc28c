// The shell's folders the cleaners empty below, as this prefix names them,
// laid out as the stand-in names them for its own profile.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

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
  const DWORD attributes = GetFileAttributesW(low.c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "the folder is there";
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);

  const auto standin = defaultKnownFolders();
  const std::wstring standinProfile = standin.at(KnownFolder::Profile);
  EXPECT_EQ(standin.at(KnownFolder::LocalAppData), standinProfile + L"\\AppData\\Local");
  EXPECT_EQ(standin.at(KnownFolder::LocalAppDataLow), standinProfile + L"\\AppData\\LocalLow");
}

}  // namespace
}  // namespace tv

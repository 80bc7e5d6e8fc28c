// The handle-based file operations and the system's folders: each one is the
// Windows call.
#include <windows.h>
// after windows.h, which they need
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/win32/files_win32.h"

namespace tv {
namespace {

HANDLE toHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file.bits()); }

const KNOWNFOLDERID& folderId(KnownFolder folder) {
  switch (folder) {
    case KnownFolder::Profile: return FOLDERID_Profile;
    case KnownFolder::Desktop: return FOLDERID_Desktop;
    case KnownFolder::Documents: return FOLDERID_Documents;
    case KnownFolder::Pictures: return FOLDERID_Pictures;
    case KnownFolder::Music: return FOLDERID_Music;
    case KnownFolder::Videos: return FOLDERID_Videos;
    case KnownFolder::Downloads: return FOLDERID_Downloads;
    case KnownFolder::Favorites: return FOLDERID_Favorites;
    case KnownFolder::StartMenu: return FOLDERID_StartMenu;
    case KnownFolder::Programs: return FOLDERID_Programs;
    case KnownFolder::Templates: return FOLDERID_Templates;
    case KnownFolder::SendTo: return FOLDERID_SendTo;
    case KnownFolder::RoamingAppData: return FOLDERID_RoamingAppData;
    case KnownFolder::LocalAppData: return FOLDERID_LocalAppData;
    case KnownFolder::LocalAppDataLow: return FOLDERID_LocalAppDataLow;
    case KnownFolder::Fonts: return FOLDERID_Fonts;
    case KnownFolder::Windows: return FOLDERID_Windows;
    case KnownFolder::System: return FOLDERID_System;
    case KnownFolder::ProgramFiles: return FOLDERID_ProgramFiles;
    case KnownFolder::ProgramFilesX86: return FOLDERID_ProgramFilesX86;
    case KnownFolder::ProgramFilesCommon: return FOLDERID_ProgramFilesCommon;
    case KnownFolder::ProgramData: return FOLDERID_ProgramData;
    case KnownFolder::Public: return FOLDERID_Public;
    case KnownFolder::PublicDesktop: return FOLDERID_PublicDesktop;
    case KnownFolder::PublicDocuments: return FOLDERID_PublicDocuments;
    case KnownFolder::PublicPictures: return FOLDERID_PublicPictures;
    case KnownFolder::PublicMusic: return FOLDERID_PublicMusic;
    case KnownFolder::PublicVideos: return FOLDERID_PublicVideos;
    case KnownFolder::PublicDownloads: return FOLDERID_PublicDownloads;
    case KnownFolder::SavedGames: return FOLDERID_SavedGames;
    case KnownFolder::Links: return FOLDERID_Links;
    case KnownFolder::Contacts: return FOLDERID_Contacts;
    case KnownFolder::Searches: return FOLDERID_SavedSearches;
    case KnownFolder::OneDrive: return FOLDERID_SkyDrive;
    case KnownFolder::Objects3D: return FOLDERID_Objects3D;
    case KnownFolder::Startup: return FOLDERID_Startup;
    case KnownFolder::AdminTools: return FOLDERID_AdminTools;
    case KnownFolder::NetHood: return FOLDERID_NetHood;
    case KnownFolder::PrintHood: return FOLDERID_PrintHood;
    case KnownFolder::Libraries: return FOLDERID_Libraries;
    case KnownFolder::QuickLaunch: return FOLDERID_QuickLaunch;
    case KnownFolder::AccountPictures: return FOLDERID_AccountPictures;
    case KnownFolder::CDBurning: return FOLDERID_CDBurning;
    case KnownFolder::UserProgramFiles: return FOLDERID_UserProgramFiles;
    case KnownFolder::UserProgramFilesCommon: return FOLDERID_UserProgramFilesCommon;
    case KnownFolder::Ringtones: return FOLDERID_Ringtones;
    case KnownFolder::ApplicationShortcuts: return FOLDERID_ApplicationShortcuts;
    case KnownFolder::GameTasks: return FOLDERID_GameTasks;
    case KnownFolder::SystemX86: return FOLDERID_SystemX86;
    case KnownFolder::ResourceDir: return FOLDERID_ResourceDir;
    case KnownFolder::ProgramFilesCommonX86: return FOLDERID_ProgramFilesCommonX86;
    case KnownFolder::CommonStartMenu: return FOLDERID_CommonStartMenu;
    case KnownFolder::CommonPrograms: return FOLDERID_CommonPrograms;
    case KnownFolder::CommonStartup: return FOLDERID_CommonStartup;
    case KnownFolder::CommonAdminTools: return FOLDERID_CommonAdminTools;
    case KnownFolder::CommonTemplates: return FOLDERID_CommonTemplates;
    case KnownFolder::UserProfiles: return FOLDERID_UserProfiles;
    case KnownFolder::PublicLibraries: return FOLDERID_PublicLibraries;
    case KnownFolder::PublicRingtones: return FOLDERID_PublicRingtones;
    case KnownFolder::PublicGameTasks: return FOLDERID_PublicGameTasks;
    case KnownFolder::Recent: return FOLDERID_Recent;
    case KnownFolder::History: return FOLDERID_History;
    case KnownFolder::InternetCache: return FOLDERID_InternetCache;
    case KnownFolder::Cookies: return FOLDERID_Cookies;
  }
  return FOLDERID_Profile;  // not reached: every folder is named above
}

}  // namespace

FileHandle Win32Files::CreateFileA(const std::string& path, DWORD access, DWORD share, DWORD flags) {
  const HANDLE file = ::CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr);
  return file == INVALID_HANDLE_VALUE ? FileHandle{} : FileHandle{reinterpret_cast<std::uintptr_t>(file)};
}

FileHandle Win32Files::ReOpenFile(FileHandle file, DWORD access, DWORD share, DWORD flags) {
  const HANDLE reopened = ::ReOpenFile(toHandle(file), access, share, flags);
  return reopened == INVALID_HANDLE_VALUE ? FileHandle{} : FileHandle{reinterpret_cast<std::uintptr_t>(reopened)};
}

bool Win32Files::GetFinalPathNameByHandleW(FileHandle file, std::wstring* path) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const ::DWORD length = ::GetFinalPathNameByHandleW(toHandle(file), buffer.data(),
                                                       static_cast<::DWORD>(buffer.size()), VOLUME_NAME_DOS);
    if (length == 0) return false;
    if (length < buffer.size()) {
      buffer.resize(length);
      *path = std::move(buffer);
      return true;
    }
    buffer.assign(length + 1, L'\0');  // the size needed, its terminating zero included
  }
  return false;
}

BOOL Win32Files::GetFileInformationByHandle(FileHandle file, FileInformation* information) {
  // Asked class by class: GetFileInformationByHandle itself (and FileIdInfo)
  // also queries the volume, which under Wine is a round trip to the mount
  // manager, a millisecond and more each time.
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  if (!::GetFileInformationByHandleEx(toHandle(file), FileBasicInfo, &basic, sizeof basic) ||
      !::GetFileInformationByHandleEx(toHandle(file), FileStandardInfo, &standard, sizeof standard))
    return FALSE;
  information->attributes = basic.FileAttributes;
  information->numberOfLinks = standard.NumberOfLinks;
  return TRUE;
}

BOOL Win32Files::SetFileAttributesByHandle(FileHandle file, DWORD attributes) {
  FILE_BASIC_INFO info{};  // zero times: left as they are
  info.FileAttributes = attributes;
  return ::SetFileInformationByHandle(toHandle(file), FileBasicInfo, &info, sizeof info);
}

BOOL Win32Files::SetFileDispositionByHandle(FileHandle file, BOOL deleteFile) {
  FILE_DISPOSITION_INFO info{};
  info.DeleteFile = deleteFile;
  return ::SetFileInformationByHandle(toHandle(file), FileDispositionInfo, &info, sizeof info);
}

BOOL Win32Files::SetFileDispositionExByHandle(FileHandle file, DWORD flags) {
  // FILE_DISPOSITION_INFO_EX and its class, which the headers give only to
  // programs that ask for Windows 10 as their least system.
  struct {
    ULONG Flags;
  } info{flags};
  constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
  return ::SetFileInformationByHandle(toHandle(file), kFileDispositionInfoEx, &info, sizeof info);
}

BOOL Win32Files::CloseHandle(FileHandle file) { return ::CloseHandle(toHandle(file)); }

HRESULT Win32Files::SHGetKnownFolderPath(KnownFolder folder, std::wstring* path) {
  PWSTR found = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(folderId(folder), 0, nullptr, &found);
  if (result == S_OK) *path = found;
  ::CoTaskMemFree(found);  // also on failure, as the documentation asks
  return result;
}

}  // namespace tv

// Each KnownFolder's FOLDERID, for the lookups that need the folder's identity
// rather than the shell's answer (its definition, its registry values).
#pragma once
#include <windows.h>
// after windows.h, which they need
#include <knownfolders.h>

#include "platform/files.h"

namespace tv {

// Returns a reference to the system's own constant, which lasts as long as the program, so a
// caller may keep it, as ReadKnownFolderPath does. That method turns the id into text for its
// registry lookup and, when no value is found, hands the id to the shell;
// Win32Files::SHGetKnownFolderPath hands it over at once. A wrong pairing here would send both to
// the wrong folder.
inline const KNOWNFOLDERID& knownFolderId(KnownFolder folder) {
  // There is no default label, so a compiler that checks switches over enums can point out an
  // enumerator without a case.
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
    // The system defines this folder, like System, as fixed, neither per-user nor common.
    // userShellFolder then has no registry root to search, and ReadKnownFolderPath takes the
    // shell's default path.
    case KnownFolder::Windows: return FOLDERID_Windows;
    case KnownFolder::System: return FOLDERID_System;
    // For a 32-bit program on 64-bit Windows the shell answers this id with the x86 folder too, so
    // two ids can give one path.
    case KnownFolder::ProgramFiles: return FOLDERID_ProgramFiles;
    case KnownFolder::ProgramFilesX86: return FOLDERID_ProgramFilesX86;
    case KnownFolder::ProgramFilesCommon: return FOLDERID_ProgramFilesCommon;
    case KnownFolder::ProgramData: return FOLDERID_ProgramData;
    case KnownFolder::Public: return FOLDERID_Public;
    // Defined as a common folder, so userShellFolder reads only the machine's value; for the
    // user's Desktop it tries the current user's first.
    case KnownFolder::PublicDesktop: return FOLDERID_PublicDesktop;
    case KnownFolder::PublicDocuments: return FOLDERID_PublicDocuments;
    case KnownFolder::PublicPictures: return FOLDERID_PublicPictures;
    case KnownFolder::PublicMusic: return FOLDERID_PublicMusic;
    case KnownFolder::PublicVideos: return FOLDERID_PublicVideos;
    case KnownFolder::PublicDownloads: return FOLDERID_PublicDownloads;
    case KnownFolder::SavedGames: return FOLDERID_SavedGames;
    case KnownFolder::Links: return FOLDERID_Links;
    case KnownFolder::Contacts: return FOLDERID_Contacts;
    // The system's constant for this one is named SavedSearches; SearchHistory and
    // SearchTemplates, further down, are separate folders.
    case KnownFolder::Searches: return FOLDERID_SavedSearches;
    // The Windows headers keep the SkyDrive name in these ids, here and in the three other
    // OneDrive entries further down.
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
    // On 64-bit Windows this is the folder of the 32-bit system files, on 32-bit Windows the same
    // folder as System.
    case KnownFolder::SystemX86: return FOLDERID_SystemX86;
    case KnownFolder::ResourceDir: return FOLDERID_ResourceDir;
    case KnownFolder::ProgramFilesCommonX86: return FOLDERID_ProgramFilesCommonX86;
    // The Common entries are the all-users counterparts of StartMenu, Programs, Startup,
    // AdminTools and Templates, with ids of their own.
    case KnownFolder::CommonStartMenu: return FOLDERID_CommonStartMenu;
    case KnownFolder::CommonPrograms: return FOLDERID_CommonPrograms;
    case KnownFolder::CommonStartup: return FOLDERID_CommonStartup;
    case KnownFolder::CommonAdminTools: return FOLDERID_CommonAdminTools;
    case KnownFolder::CommonTemplates: return FOLDERID_CommonTemplates;
    case KnownFolder::UserProfiles: return FOLDERID_UserProfiles;
    case KnownFolder::PublicLibraries: return FOLDERID_PublicLibraries;
    case KnownFolder::PublicRingtones: return FOLDERID_PublicRingtones;
    case KnownFolder::PublicGameTasks: return FOLDERID_PublicGameTasks;
    case KnownFolder::Screenshots: return FOLDERID_Screenshots;
    case KnownFolder::CameraRoll: return FOLDERID_CameraRoll;
    case KnownFolder::SavedPictures: return FOLDERID_SavedPictures;
    case KnownFolder::Playlists: return FOLDERID_Playlists;
    case KnownFolder::OneDriveDocuments: return FOLDERID_SkyDriveDocuments;
    case KnownFolder::OneDrivePictures: return FOLDERID_SkyDrivePictures;
    case KnownFolder::OneDriveCameraRoll: return FOLDERID_SkyDriveCameraRoll;
    case KnownFolder::AppDataDesktop: return FOLDERID_AppDataDesktop;
    case KnownFolder::AppDataDocuments: return FOLDERID_AppDataDocuments;
    case KnownFolder::AppDataFavorites: return FOLDERID_AppDataFavorites;
    case KnownFolder::AppDataProgramData: return FOLDERID_AppDataProgramData;
    case KnownFolder::RoamingTiles: return FOLDERID_RoamingTiles;
    case KnownFolder::RoamedTileImages: return FOLDERID_RoamedTileImages;
    case KnownFolder::SearchHistory: return FOLDERID_SearchHistory;
    case KnownFolder::SearchTemplates: return FOLDERID_SearchTemplates;
    case KnownFolder::UserPinned: return FOLDERID_UserPinned;
    case KnownFolder::ImplicitAppShortcuts: return FOLDERID_ImplicitAppShortcuts;
    case KnownFolder::OriginalImages: return FOLDERID_OriginalImages;
    case KnownFolder::PublicUserTiles: return FOLDERID_PublicUserTiles;
    case KnownFolder::Recent: return FOLDERID_Recent;
    case KnownFolder::History: return FOLDERID_History;
    case KnownFolder::InternetCache: return FOLDERID_InternetCache;
    case KnownFolder::Cookies: return FOLDERID_Cookies;
  }
  // A value without a case would come out as the Profile folder, so a new KnownFolder needs its
  // own line above.
  return FOLDERID_Profile;  // not reached: every folder is named above
}

}  // namespace tv

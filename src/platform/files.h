// The file operations the program calls, paths in the ANSI code page.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scoped_handle.h"
#include "platform/win_types.h"

namespace tv {

inline constexpr DWORD FILE_ATTRIBUTE_READONLY_ = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN_ = 0x02;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM_ = 0x04;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY_ = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE_ = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL_ = 0x80;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT_ = 0x400;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES_ = 0xFFFFFFFFu;

// CreateFileA's access, sharing and flags, as far as the program uses them.
inline constexpr DWORD GENERIC_READ_ = 0x80000000u;
inline constexpr DWORD DELETE_ = 0x00010000;
inline constexpr DWORD FILE_READ_ATTRIBUTES_ = 0x0080;
inline constexpr DWORD FILE_WRITE_ATTRIBUTES_ = 0x0100;
inline constexpr DWORD FILE_SHARE_READ_ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE_ = 0x2;
inline constexpr DWORD FILE_SHARE_DELETE_ = 0x4;
inline constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS_ = 0x02000000;
inline constexpr DWORD FILE_FLAG_OPEN_REPARSE_POINT_ = 0x00200000;

// How the program opens what it checks or removes. Shared with every other
// handle: a program that holds the entry without sharing deletion refuses us,
// rather than us it.
inline constexpr DWORD kShareReadWriteDelete = FILE_SHARE_READ_ | FILE_SHARE_WRITE_ | FILE_SHARE_DELETE_;
// The entry itself, never through a link (the link is what opens), a folder
// as well as a file.
inline constexpr DWORD kOpenEntryItself = FILE_FLAG_OPEN_REPARSE_POINT_ | FILE_FLAG_BACKUP_SEMANTICS_;
// What removing a file through its handle asks: its attributes read and
// changed (read-only taken off), and its deletion.
inline constexpr DWORD kRemovalAccess = DELETE_ | FILE_READ_ATTRIBUTES_ | FILE_WRITE_ATTRIBUTES_;

// FileDispositionInfoEx's flags (Windows 10 1607 and later): the entry goes,
// its name at once when the handle closes however many others hold it open,
// read-only or not.
inline constexpr DWORD FILE_DISPOSITION_FLAG_DELETE_ = 0x1;
inline constexpr DWORD FILE_DISPOSITION_FLAG_POSIX_SEMANTICS_ = 0x2;
inline constexpr DWORD FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE_ = 0x10;

// The folders the shell names for the user and the machine, as
// SHGetKnownFolderPath knows them (FOLDERID_...).
enum class KnownFolder {
  Profile,
  Desktop,
  Documents,
  Pictures,
  Music,
  Videos,
  Downloads,
  Favorites,
  StartMenu,
  Programs,
  Templates,
  SendTo,
  RoamingAppData,
  LocalAppData,
  LocalAppDataLow,
  Fonts,
  Windows,
  System,
  ProgramFiles,
  ProgramFilesX86,
  ProgramFilesCommon,
  ProgramData,
  Public,
  PublicDesktop,
  PublicDocuments,
  PublicPictures,
  PublicMusic,
  PublicVideos,
  PublicDownloads,
  // The rest of what the system names for the user...
  SavedGames,
  Links,
  Contacts,
  Searches,
  OneDrive,
  Objects3D,
  Startup,
  AdminTools,
  NetHood,
  PrintHood,
  Libraries,
  QuickLaunch,
  AccountPictures,
  CDBurning,
  UserProgramFiles,
  UserProgramFilesCommon,
  Ringtones,
  ApplicationShortcuts,
  GameTasks,
  Screenshots,
  CameraRoll,
  SavedPictures,
  Playlists,
  OneDriveDocuments,
  OneDrivePictures,
  OneDriveCameraRoll,
  AppDataDesktop,
  AppDataDocuments,
  AppDataFavorites,
  AppDataProgramData,
  RoamingTiles,
  RoamedTileImages,
  SearchHistory,
  SearchTemplates,
  UserPinned,
  ImplicitAppShortcuts,
  OriginalImages,
  // ... and for the machine.
  SystemX86,
  ResourceDir,
  ProgramFilesCommonX86,
  CommonStartMenu,
  CommonPrograms,
  CommonStartup,
  CommonAdminTools,
  CommonTemplates,
  UserProfiles,
  PublicLibraries,
  PublicRingtones,
  PublicGameTasks,
  PublicUserTiles,
  // The trace folders the cleaners empty.
  Recent,
  History,
  InternetCache,
  Cookies,
};

// The errors the file operations report (GetLastError) beyond those of win_types.h.
inline constexpr DWORD ERROR_PATH_NOT_FOUND_ = 3;
inline constexpr DWORD ERROR_NO_MORE_FILES_ = 18;
inline constexpr DWORD ERROR_SHARING_VIOLATION_ = 32;
inline constexpr DWORD ERROR_NOT_SUPPORTED_ = 50;
inline constexpr DWORD ERROR_INVALID_NAME_ = 123;
inline constexpr DWORD ERROR_DIR_NOT_EMPTY_ = 145;
inline constexpr DWORD ERROR_DIRECTORY_ = 267;

struct DirEntry {
  std::string name;  // no folder part
  DWORD attributes = 0;
};

// What GetFileInformationByHandle tells of an open entry, as far as the program asks.
struct FileInformation {
  DWORD attributes = 0;
  DWORD numberOfLinks = 0;  // the names the file has (hard links)
};

class Files {
 public:
  virtual ~Files() = default;
  virtual BOOL SetFileAttributesA(const std::string& path, DWORD attributes) = 0;
  virtual DWORD GetFileAttributesA(const std::string& path) = 0;
  virtual BOOL DeleteFileA(const std::string& path) = 0;
  virtual BOOL RemoveDirectoryA(const std::string& path) = 0;
  // Every entry of a folder but "." and "..", with its attributes; false when the
  // folder cannot be listed.
  virtual bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) = 0;
  // The same listing, asked to find what lies in a folder (a browser's
  // profiles) rather than to empty it: the command line's watch takes no
  // entry of it for an item the clean met.
  virtual bool SearchFolder(const std::string& folder, std::vector<DirEntry>* entries) = 0;
  // FindFirstFileA on a path without wildcards: the one entry it names, with its
  // name as its folder stores it (the long name for a short one) and its
  // attributes; false when there is none, and ERROR_INVALID_NAME for a path
  // holding a wildcard ("*", "?", and "<", ">", '"' that the file systems read as such).
  virtual bool FindFirstFileA(const std::string& path, DirEntry* entry) = 0;
  // Why the last operation that failed did.
  virtual DWORD GetLastError() = 0;

  // CreateFileA on an existing entry; FILE_FLAG_BACKUP_SEMANTICS opens a folder.
  // Zero when it fails.
  virtual FileHandle CreateFileA(const std::string& path, DWORD access, DWORD share, DWORD flags) = 0;
  // ReOpenFile: another handle on the very entry `file` holds, whatever now
  // lies at its path; zero when it fails.
  virtual FileHandle ReOpenFile(FileHandle file, DWORD access, DWORD share, DWORD flags) = 0;
  // GetFinalPathNameByHandleW (VOLUME_NAME_DOS): where the open entry really is,
  // "\\?\C:\..." as the system stores it, in its wide form; false when it cannot tell.
  virtual bool GetFinalPathNameByHandleW(FileHandle file, std::wstring* path) = 0;
  virtual BOOL GetFileInformationByHandle(FileHandle file, FileInformation* information) = 0;
  // ReadFile from the start of a file opened with GENERIC_READ, until its end
  // or `limit` bytes; false when it cannot be read or holds more.
  virtual bool ReadFile(FileHandle file, std::size_t limit, std::string* bytes) = 0;
  // SetFileInformationByHandle: FileBasicInfo with these attributes, times kept.
  virtual BOOL SetFileAttributesByHandle(FileHandle file, DWORD attributes) = 0;
  // SetFileInformationByHandle: FileDispositionInfo; the entry goes when closed.
  virtual BOOL SetFileDispositionByHandle(FileHandle file, BOOL deleteFile) = 0;
  // SetFileInformationByHandle: FileDispositionInfoEx with these flags. A
  // system that does not know it (before Windows 10, Wine 8, some file
  // systems) answers ERROR_INVALID_PARAMETER.
  virtual BOOL SetFileDispositionExByHandle(FileHandle file, DWORD flags) = 0;
  virtual BOOL CloseHandle(FileHandle file) = 0;
  // SHGetKnownFolderPath for the current user, in its wide form; S_OK (0) when
  // `path` was set.
  virtual HRESULT SHGetKnownFolderPath(KnownFolder folder, std::wstring* path) = 0;
  // The path SHGetKnownFolderPath gives, found without changing anything: the
  // shell writes the folder's "Shell Folders" value (and creates missing keys)
  // as it answers, so the real backend reads the registry where the shell
  // reads it and takes the folder's default otherwise. The same result and
  // the same failure for a folder that does not exist.
  virtual HRESULT ReadKnownFolderPath(KnownFolder folder, std::wstring* path) = 0;
};

struct FileHandleTraits {
  using Api = Files;
  using Handle = FileHandle;
  static BOOL close(Files& files, FileHandle file) { return files.CloseHandle(file); }
  static constexpr BOOL kNothingHeld = 0;
  static constexpr const char* kCloseOperation = "CloseHandle";
  static bool failed(BOOL result) { return result == 0; }
  static DWORD error(Files& files, BOOL) { return files.GetLastError(); }
};
// An open file or folder, closed through the files interface when it goes.
using ScopedFileHandle = ScopedHandle<FileHandleTraits>;

}  // namespace tv

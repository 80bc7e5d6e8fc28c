/*
 * Lists default locations in two constant tables, one of folders to keep and one of folders to
 * empty, and hands each out as a read-only span. A row pairs the shell's identifier with a
 * relative path, so a caller has to join that path to its base before comparing: a protected row
 * names the base through Below, a trace row counts from the profile. Both tables are compile-time
 * data, so the two functions need no set-up and can be called in any order.
 */
#include "cleaners/protected_places.h"

namespace tv {
namespace {

using enum KnownFolder;

// These are macros because the compiler joins only adjacent literals, which a named constant is
// not. The closing backslash lets a folder name follow directly: ROAMING L"SendTo" gives
// AppData\Roaming\Microsoft\Windows\SendTo.
#define ROAMING L"AppData\\Roaming\\Microsoft\\Windows\\"
#define LOCAL L"AppData\\Local\\Microsoft\\Windows\\"
// No closing backslash here, since MENU is also a complete path, the StartMenu row's. Anything
// appended must therefore bring its own, as L"\\Programs" does.
#define MENU ROAMING L"Start Menu"
// Counted from the drive's root, not the profile, so it belongs only in rows with
// Below::SystemDrive.
#define COMMON L"ProgramData\\Microsoft\\Windows\\"

// The last field decides how far protection reaches. Profile, RoamingAppData and LocalAppData have
// false because trace folders lie inside them: true on LocalAppData would also keep
// AppData\Local\Temp from being emptied. Folders with an identifier of their own get a row even
// inside another row's folder, as Pictures\Screenshots does, because each can be moved separately.
// The ".." of UserProfiles follows the profile: for D:\Home\me it means D:\Home, while Public
// stays at Users\Public on the system drive.
constexpr ProtectedPlace kProtected[] = {
    // The user's.
    {Profile, Below::Profile, L"", false},
    {Desktop, Below::Profile, L"Desktop", true},
    {Documents, Below::Profile, L"Documents", true},
    {Pictures, Below::Profile, L"Pictures", true},
    {Music, Below::Profile, L"Music", true},
    {Videos, Below::Profile, L"Videos", true},
    {Downloads, Below::Profile, L"Downloads", true},
    {SavedGames, Below::Profile, L"Saved Games", true},
    {Links, Below::Profile, L"Links", true},
    {Contacts, Below::Profile, L"Contacts", true},
    {Searches, Below::Profile, L"Searches", true},
    {OneDrive, Below::Profile, L"OneDrive", true},
    {Objects3D, Below::Profile, L"3D Objects", true},
    {Favorites, Below::Profile, L"Favorites", false},
    {RoamingAppData, Below::Profile, L"AppData\\Roaming", false},
    {LocalAppData, Below::Profile, L"AppData\\Local", false},
    {LocalAppDataLow, Below::Profile, L"AppData\\LocalLow", false},
    {StartMenu, Below::Profile, MENU, false},
    {KnownFolder::Programs, Below::Profile, MENU L"\\Programs", false},
    {Startup, Below::Profile, MENU L"\\Programs\\Startup", false},
    {AdminTools, Below::Profile, MENU L"\\Programs\\Administrative Tools", false},
    {Templates, Below::Profile, ROAMING L"Templates", false},
    {SendTo, Below::Profile, ROAMING L"SendTo", false},
    {NetHood, Below::Profile, ROAMING L"Network Shortcuts", false},
    {PrintHood, Below::Profile, ROAMING L"Printer Shortcuts", false},
    {Libraries, Below::Profile, ROAMING L"Libraries", false},
    {AccountPictures, Below::Profile, ROAMING L"AccountPictures", false},
    {QuickLaunch, Below::Profile, L"AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch", false},
    {CDBurning, Below::Profile, LOCAL L"Burn\\Burn", false},
    {Ringtones, Below::Profile, LOCAL L"Ringtones", false},
    {ApplicationShortcuts, Below::Profile, LOCAL L"Application Shortcuts", false},
    {GameTasks, Below::Profile, LOCAL L"GameExplorer", false},
    {UserProgramFiles, Below::Profile, L"AppData\\Local\\Programs", false},
    {UserProgramFilesCommon, Below::Profile, L"AppData\\Local\\Programs\\Common", false},
    {Screenshots, Below::Profile, L"Pictures\\Screenshots", true},
    {CameraRoll, Below::Profile, L"Pictures\\Camera Roll", true},
    {SavedPictures, Below::Profile, L"Pictures\\Saved Pictures", true},
    {Playlists, Below::Profile, L"Music\\Playlists", true},
    {OneDriveDocuments, Below::Profile, L"OneDrive\\Documents", true},
    {OneDrivePictures, Below::Profile, L"OneDrive\\Pictures", true},
    {OneDriveCameraRoll, Below::Profile, L"OneDrive\\Pictures\\Camera Roll", true},
    {AppDataDesktop, Below::Profile, L"AppData\\Local\\Desktop", true},
    {AppDataDocuments, Below::Profile, L"AppData\\Local\\Documents", true},
    {AppDataFavorites, Below::Profile, L"AppData\\Local\\Favorites", false},
    {AppDataProgramData, Below::Profile, L"AppData\\Local\\ProgramData", true},
    {RoamingTiles, Below::Profile, L"AppData\\Local\\Microsoft\\Windows\\RoamingTiles", false},
    {RoamedTileImages, Below::Profile, L"AppData\\Local\\Microsoft\\Windows\\RoamedTileImages", false},
    {SearchHistory, Below::Profile, L"AppData\\Local\\Microsoft\\Windows\\ConnectedSearch\\History", false},
    {SearchTemplates, Below::Profile, L"AppData\\Local\\Microsoft\\Windows\\ConnectedSearch\\Templates", false},
    {UserPinned, Below::Profile, L"AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned", false},
    {ImplicitAppShortcuts, Below::Profile,
     L"AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\ImplicitAppShortcuts", false},
    {OriginalImages, Below::Profile, L"AppData\\Local\\Microsoft\\Windows Photo Gallery\\Original Images", false},
    // The machine's.
    {KnownFolder::Windows, Below::Windows, L"", false},
    {Fonts, Below::Windows, L"Fonts", false},
    {System, Below::Windows, L"System32", false},
    {SystemX86, Below::Windows, L"SysWOW64", false},
    {ResourceDir, Below::Windows, L"Resources", false},
    {ProgramFiles, Below::SystemDrive, L"Program Files", true},
    {ProgramFilesX86, Below::SystemDrive, L"Program Files (x86)", true},
    {ProgramFilesCommon, Below::SystemDrive, L"Program Files\\Common Files", false},
    {ProgramFilesCommonX86, Below::SystemDrive, L"Program Files (x86)\\Common Files", false},
    {ProgramData, Below::SystemDrive, L"ProgramData", true},
    {CommonStartMenu, Below::SystemDrive, COMMON L"Start Menu", false},
    {CommonPrograms, Below::SystemDrive, COMMON L"Start Menu\\Programs", false},
    {CommonStartup, Below::SystemDrive, COMMON L"Start Menu\\Programs\\Startup", false},
    {CommonAdminTools, Below::SystemDrive, COMMON L"Start Menu\\Programs\\Administrative Tools", false},
    {CommonTemplates, Below::SystemDrive, COMMON L"Templates", false},
    {PublicRingtones, Below::SystemDrive, COMMON L"Ringtones", false},
    {PublicGameTasks, Below::SystemDrive, COMMON L"GameExplorer", false},
    // Where profiles are kept: the user's own profile's folder.
    {UserProfiles, Below::Profile, L"..", false},
    {Public, Below::SystemDrive, L"Users\\Public", false},
    {PublicDesktop, Below::SystemDrive, L"Users\\Public\\Desktop", true},
    {PublicDocuments, Below::SystemDrive, L"Users\\Public\\Documents", true},
    {PublicPictures, Below::SystemDrive, L"Users\\Public\\Pictures", true},
    {PublicMusic, Below::SystemDrive, L"Users\\Public\\Music", true},
    {PublicVideos, Below::SystemDrive, L"Users\\Public\\Videos", true},
    {PublicDownloads, Below::SystemDrive, L"Users\\Public\\Downloads", true},
    {PublicLibraries, Below::SystemDrive, L"Users\\Public\\Libraries", false},
    {PublicUserTiles, Below::SystemDrive, L"Users\\Public\\AccountPictures", false},
};

// Temp has no shell identifier, so KnownFolder::Profile only fills the field. Asking the shell for
// that row's folder would yield the whole profile as a folder to empty; only its path may be used.
constexpr TracePlace kTraces[] = {
    {TraceFolder::Temp, KnownFolder::Profile, L"AppData\\Local\\Temp"},
    {TraceFolder::Recent, Recent, ROAMING L"Recent"},
    {TraceFolder::History, History, LOCAL L"History"},
    {TraceFolder::InternetCache, InternetCache, LOCAL L"INetCache"},
    {TraceFolder::Cookies, Cookies, LOCAL L"INetCookies"},
};

#undef ROAMING
#undef LOCAL
#undef MENU
#undef COMMON

}  // namespace

// The span views the static array itself, so it stays valid for the whole run, and its length
// follows the table when a row is added.
std::span<const ProtectedPlace> protectedPlaces() { return kProtected; }

// TraceFolder::None has no row, so a search by trace folder must allow for finding nothing.
std::span<const TracePlace> tracePlaces() { return kTraces; }

}  // namespace tv

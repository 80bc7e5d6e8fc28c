// A user's traces on the stand-in platform, one or more of every kind the
// sixteen options erase, with canaries the clean must leave alone:
//
//   C:\users\me                  the profile folder
//     Temp\a.tmp  Temp\b.log (read-only)  Temp\held.tmp (held in use)
//     Temp\.kept (hidden)  Temp\sub\c.tmp  Temp\sub\deeper\d.tmp  Temp\sub\deeper\.kept
//     Temp\docs -> Documents (a link)   Documents\canary.txt
//     Recent\letter.lnk  History\visit.dat  Cache\page.htm  Cookies\me@a.txt
//   the registry lists of each option, the shell folders, the start-up entry;
//   the Internet cache: two pages and a cookie.
#pragma once
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/standin/text_standin.h"
#include "tests/app/standin_platform.h"
#include "tests/platform/host_tree.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {

struct RegistryTrace {
  const char* key;
  const char* name;
  const char* text;
};

inline constexpr RegistryTrace kRegistryTraces[] = {
    {"Software\\Microsoft\\Internet Explorer\\TypedURLs", "url1", "http://typed.example/"},
    {"Software\\Microsoft\\Internet Explorer\\TypedURLs", "url2", "http://typed.example/two"},
    {"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs", "a", "letter.doc"},
    {"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs", "MRUList", "a"},
    {"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU", "a", "regedit\\1"},
    {"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU", "b", "cmd\\1"},
    {"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU", "MRUList", "ba"},
    {"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU", "a", "*.txt"},
    {"Software\\Microsoft\\MediaPlayer\\Player\\RecentURLList", "URL0", "C:\\music\\song.mp3"},
    {"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List", "File1", "C:\\pictures\\a.bmp"},
    {"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\WordPad 2.0\\Recent File List", "File1", "C:\\a.rtf"},
    {"Software\\Nico Mak Computing\\WinZip\\filemenu", "filemenu1", "C:\\a.zip"},
    {"Software\\WinRAR\\ArcHistory", "0", "C:\\a.rar"},
    {"Software\\WinRAR\\DialogEditHistory\\ExtrPath", "1", "C:\\unpacked"},
    {"Software\\Ahead\\Nero - Burning Rom\\Recent File List", "file1", "C:\\a.nrg"},
    {"Software\\Ahead\\Cover Designer\\Recent File List", "file1", "C:\\a.ncd"},
    {"Software\\Microsoft\\Visual Basic\\6.0\\RecentFiles", "1", "C:\\a.vbp"},
    {"Software\\Microsoft\\Visual Basic\\5.0\\RecentFiles", "2", "C:\\b.vbp"},
};

inline constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kStartupEntry = "\"C:\\Program Files\\Tolvane\\tolvane.exe\"";

struct StandinProfile : StandinPlatformOf<StandinText> {
  ScratchDrive drive;
  std::filesystem::path profile = drive.root() / "users" / "me";

  StandinProfile() {
    namespace fs = std::filesystem;
    files.mapDrive('C', drive.root());
    // The shell's folders are the stand-in's defaults: C:\windows, C:\users\me, ...
    for (const char* folder : {"windows", "Program Files"}) fs::create_directories(drive.root() / folder);
    for (const char* folder : {"Temp/sub/deeper", "Documents", "Recent", "History", "Cache", "Cookies"})
      fs::create_directories(profile / folder);
    for (const char* file : {"Temp/a.tmp", "Temp/b.log", "Temp/held.tmp", "Temp/.kept", "Temp/sub/c.tmp",
                             "Temp/sub/deeper/d.tmp", "Temp/sub/deeper/.kept", "Documents/canary.txt",
                             "Recent/letter.lnk", "History/visit.dat", "Cache/page.htm", "Cookies/me@a.txt"})
      makeHostFile(profile / file);
    std::error_code error;  // a host that makes no links (Wine) leaves it out
    fs::create_directory_symlink(profile / "Documents", profile / "Temp" / "docs", error);
    EXPECT_TRUE(files.SetFileAttributesA("C:\\users\\me\\Temp\\b.log", FILE_ATTRIBUTE_READONLY_));
    files.holdInUse("C:\\users\\me\\Temp\\held.tmp");
    kernel.setTempPath("C:\\users\\me\\Temp\\");

    for (const char* name : {"Recent", "History", "Cache", "Cookies"})
      registry.setString(HKEY_CURRENT_USER_, kShellFolders, name, std::string("C:\\users\\me\\") + name);
    // The shell names them alike (the Internet layer keeps its containers where it names them).
    files.setFolder(KnownFolder::Recent, L"C:\\users\\me\\Recent");
    files.setFolder(KnownFolder::History, L"C:\\users\\me\\History");
    files.setFolder(KnownFolder::InternetCache, L"C:\\users\\me\\Cache");
    files.setFolder(KnownFolder::Cookies, L"C:\\users\\me\\Cookies");
    for (const RegistryTrace& trace : kRegistryTraces)
      registry.setString(HKEY_CURRENT_USER_, trace.key, trace.name, trace.text);
    registry.setString(HKEY_CURRENT_USER_, kRunKey, "Tolvane", kStartupEntry);

    urlCache.add(
        {"http://a.example/", NORMAL_CACHE_ENTRY_, "C:\\users\\me\\Cache\\page.htm", "HTTP/1.1 200 OK", "htm"});
    urlCache.add("Cookie:me@a.example/", COOKIE_CACHE_ENTRY_);
    urlCache.add("http://b.example/logo.png");
  }

  // Everything a clean could change: the registry, the profile's folders, the
  // cache, and what was asked of the URL history.
  std::string state() {
    std::ostringstream out;
    registry.save(out);
    for (const std::string& line : hostTree(drive.root(), files, "C:")) out << line << "\n";
    for (const std::string& url : urlCache.urls()) out << url << "\n";
    for (const std::string& call : urlHistory.calls)
      if (call != "create" && call != "release") out << call << "\n";
    return out.str();
  }

  bool exists(const char* relative) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(profile / relative, error));
  }
};

}  // namespace tv

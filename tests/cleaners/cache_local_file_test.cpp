// A cache entry whose deletion would take a file outside its container with
// it is left: the Internet layer deletes an entry's local file wherever its
// path leads ("..", a link in place of the file or of a folder on its way, a
// file with another name elsewhere). Its item keeps its address and it gets
// no line; an entry whose file lies inside, or that has no file, goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "cleaners/cache_listing.h"
#include "cleaners/listed_cache_entries.h"
#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// The stand-in's default cache and cookie folders (a fresh Wine profile's),
// one of WinINet's cache sub-folders, and the user's documents.
constexpr const char* kWindows = "users/me/AppData/Local/Microsoft/Windows";
constexpr const char* kPages = "C:\\users\\me\\AppData\\Local\\Microsoft\\Windows\\INetCache\\Content.IE5\\AB12CD34\\";
constexpr const char* kCookies = "C:\\users\\me\\AppData\\Local\\Microsoft\\Windows\\INetCookies\\";

enum class Shape {
  None,        // no file at that path
  File,        // a file of its own
  FileLink,    // a link to C:\elsewhere\notes.txt
  FolderLink,  // the path's folder is a link to C:\elsewhere
  HardLink,    // a second name of C:\elsewhere\twin.txt
};

struct Case {
  const char* what;
  const char* url;
  std::string localFile;  // as the entry holds it; empty for none
  const char* shapedAt;   // the host path the shape is made at, below the drive
  Shape shape;
  bool wineFileLinks;   // a link to a file shows as that file, as under Wine
  bool goes;            // the entry is deleted
  const char* outside;  // a file outside the containers that must stay, or null
};

std::string text(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct CacheCopy {
  ScratchDrive drive;
  StandinRegistry registry;
  StandinText text;
  StandinFiles files{text};
  StandinUrlCache cache;
  CleanerHarness h{registry, text, false, {.files = &files, .urlCache = &cache}};

  CacheCopy() {
    files.mapDrive('C', drive.root());
    cache.deleteFilesThrough(files);
    const fs::path windows = drive.root() / kWindows;
    for (const fs::path& folder : {windows / "INetCache/Content.IE5/AB12CD34", windows / "INetCookies",
                                   drive.root() / "users/me/Documents", drive.root() / "elsewhere"})
      fs::create_directories(folder);
    for (const char* file : {"users/me/Documents/thesis.docx", "elsewhere/notes.txt", "elsewhere/twin.txt"})
      std::ofstream(drive.root() / file) << "precious";
  }

  void shape(const Case& c) {
    if (c.shapedAt == nullptr) return;
    const fs::path at = drive.root() / c.shapedAt;
    switch (c.shape) {
      case Shape::None: break;
      case Shape::File: std::ofstream(at) << "cached"; break;
      case Shape::FileLink: fs::create_symlink(drive.root() / "elsewhere/notes.txt", at); break;
      case Shape::FolderLink: fs::create_directory_symlink(drive.root() / "elsewhere", at); break;
      case Shape::HardLink: fs::create_hard_link(drive.root() / "elsewhere/twin.txt", at); break;
    }
    files.setWineFileLinks(c.wineFileLinks);
  }
};

const std::string kPagesUp = std::string(kPages) + "..\\..\\..\\..\\..\\..\\..\\";  // C:\users\me
const std::string kCookiesUp = std::string(kCookies) + "..\\..\\..\\..\\..\\";      // C:\users\me

const Case kCases[] = {
    {"a page's file inside its container", "http://in.example/", std::string(kPages) + "page.htm",
     "users/me/AppData/Local/Microsoft/Windows/INetCache/Content.IE5/AB12CD34/page.htm", Shape::File, false, true,
     nullptr},
    {"a page without a file", "http://none.example/", "", nullptr, Shape::None, false, true, nullptr},
    {"a page whose file is not there", "http://missing.example/", std::string(kPages) + "missing.htm", nullptr,
     Shape::None, false, true, nullptr},
    {"\"..\" out of the cache to the user's documents", "http://up.example/", kPagesUp + "Documents\\thesis.docx",
     nullptr, Shape::None, false, false, "users/me/Documents/thesis.docx"},
    {"a link in place of the file", "http://link.example/", std::string(kPages) + "linked.htm",
     "users/me/AppData/Local/Microsoft/Windows/INetCache/Content.IE5/AB12CD34/linked.htm", Shape::FileLink, false,
     false, "elsewhere/notes.txt"},
    {"a link in place of the file, shown as Wine shows it", "http://link.example/", std::string(kPages) + "linked.htm",
     "users/me/AppData/Local/Microsoft/Windows/INetCache/Content.IE5/AB12CD34/linked.htm", Shape::FileLink, true, false,
     "elsewhere/notes.txt"},
    {"a link in place of a cache sub-folder", "http://folder.example/",
     "C:\\users\\me\\AppData\\Local\\Microsoft\\Windows\\INetCache\\Content.IE5\\ZZ99ZZ99\\notes.txt",
     "users/me/AppData/Local/Microsoft/Windows/INetCache/Content.IE5/ZZ99ZZ99", Shape::FolderLink, true, false,
     "elsewhere/notes.txt"},
    {"a file with a second name outside", "http://twin.example/", std::string(kPages) + "twin.htm",
     "users/me/AppData/Local/Microsoft/Windows/INetCache/Content.IE5/AB12CD34/twin.htm", Shape::HardLink, false, false,
     "elsewhere/twin.txt"},
    {"a cookie's file inside the cookies' folder", "Cookie:me@in.example/", std::string(kCookies) + "me@in.txt",
     "users/me/AppData/Local/Microsoft/Windows/INetCookies/me@in.txt", Shape::File, false, true, nullptr},
    {"\"..\" out of the cookies' folder", "Cookie:me@up.example/", kCookiesUp + "Documents\\thesis.docx", nullptr,
     Shape::None, false, false, "users/me/Documents/thesis.docx"},
    {"a cookie's file in the page cache, another container", "Cookie:me@pages.example/",
     std::string(kPages) + "cookie.txt",
     "users/me/AppData/Local/Microsoft/Windows/INetCache/Content.IE5/AB12CD34/cookie.txt", Shape::File, false, false,
     nullptr},
};

TEST(CacheLocalFile, AnEntryWhoseFileLiesOutsideItsContainerIsLeftWithItsFile) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    CacheCopy copy;
    // A host without symbolic links (Wine) cannot make these, nor tell the
    // stand-in how many names a file has.
    const bool linked = c.shape == Shape::FileLink || c.shape == Shape::FolderLink || c.shape == Shape::HardLink;
    if (linked && !hostMakesLinks(copy.drive.root())) continue;
    copy.shape(c);
    const bool cookie = std::string(c.url).starts_with("Cookie:");
    copy.cache.add({c.url, cookie ? COOKIE_CACHE_ENTRY_ : NORMAL_CACHE_ENTRY_, c.localFile, "", ""});
    copy.cache.add({"http://plain.example/", NORMAL_CACHE_ENTRY_, "", "", ""});
    LoadCacheLists(copy.h.context);

    tk::ListBox& list = cookie ? copy.h.List3 : copy.h.List2;
    bool done = false;
    int index = 0;
    deleteListedEntries(copy.h.context, list, done, index);

    const std::wstring url(c.url, c.url + std::string(c.url).size());
    std::vector<std::wstring> lines;
    if (c.goes) lines.push_back(L"-->" + url);
    if (!cookie) lines.push_back(L"-->http://plain.example/");
    EXPECT_EQ(copy.h.lines(), lines);
    EXPECT_EQ(list.item(0), c.goes ? L"Removed" : url) << "an entry left keeps its address";
    EXPECT_EQ(copy.cache.contains(c.url), !c.goes);
    EXPECT_FALSE(copy.cache.contains("http://plain.example/") && !cookie) << "the other entries still go";
    if (c.outside) {
      EXPECT_EQ(text(copy.drive.root() / c.outside), "precious") << c.outside;
    }
    std::error_code error;
    if (c.goes && c.shape == Shape::File) {
      EXPECT_FALSE(fs::exists(copy.drive.root() / c.shapedAt, error)) << "the cache took its file";
    }
    EXPECT_EQ(copy.files.openHandleCount(), 0);
  }
}

// The container is the folder the shell names for the cache: a cache folder
// the folder cleaner would not empty (here the profile itself) vouches for
// nothing, so even a file below it stays with its entry.
TEST(CacheLocalFile, ACacheFolderNamedOnAProtectedFolderVouchesForNothing) {
  CacheCopy copy;
  copy.files.setFolder(KnownFolder::InternetCache, L"C:\\users\\me");
  copy.cache.add({"http://up.example/", NORMAL_CACHE_ENTRY_, "C:\\users\\me\\Documents\\thesis.docx", "", ""});
  LoadCacheLists(copy.h.context);
  bool done = false;
  int index = 0;
  deleteListedEntries(copy.h.context, copy.h.List2, done, index);
  EXPECT_EQ(copy.h.lines(), std::vector<std::wstring>{});
  EXPECT_TRUE(copy.cache.contains("http://up.example/"));
  EXPECT_EQ(text(copy.drive.root() / "users/me/Documents/thesis.docx"), "precious");
}

}  // namespace
}  // namespace tv

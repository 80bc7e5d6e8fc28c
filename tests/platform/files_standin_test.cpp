// The stand-in's file operations on a scratch folder of the host: the same
// answers as Windows (under Wine) for the same folders, attributes kept as
// Wine keeps them, and the in-use and fault tools the cleaners' tests use.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/standin_files_fixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/xattr.h>
#endif

namespace tv {
namespace {

namespace fs = std::filesystem;
using folder_cases::kListingCases;

// Keyed by name, so tests built on this ignore the order of entries, and two entries with one name
// would count once. A failed listing is reported as a test failure but does not stop the caller,
// which then works on whatever the call left in the vector.
std::map<std::string, DWORD> listing(StandinFiles& files, const std::string& folder) {
  std::vector<DirEntry> entries;
  EXPECT_TRUE(files.ListFolder(folder, &entries)) << folder;
  std::map<std::string, DWORD> byName;
  for (const DirEntry& entry : entries) byName[entry.name] = entry.attributes;
  return byName;
}

// The table supplies both what is made and what is expected. Entries this host could not make are
// skipped without being counted, so the size check at the end still catches an extra entry in the
// listing.
TEST_F(StandinFilesTest, ListsEveryEntryWithTheAttributesWindowsReports) {
  const std::vector<bool> made = makeListingFolder(L"C:\\fixture");
  const std::map<std::string, DWORD> listed = listing(files, "C:\\fixture");
  std::size_t expected = 0;
  for (std::size_t i = 0; i < std::size(kListingCases); ++i) {
    if (!made[i]) continue;
    const auto& c = kListingCases[i];
    // The listing's keys are code page strings, so the table's wide name has to be converted
    // before it is looked up.
    const std::string name = text.ToAnsi(c.name);
    SCOPED_TRACE(name);
    ++expected;
    // Stops here when the name is absent, because at() below would throw.
    ASSERT_EQ(listed.count(name), 1u);
    EXPECT_EQ(listed.at(name), c.seen.attributes);
    // The query of one path agrees with the listing.
    EXPECT_EQ(files.GetFileAttributesA("C:\\fixture\\" + name), c.seen.attributes);
  }
  EXPECT_EQ(listed.size(), expected) << "no \".\", \"..\" or anything else";
}

// Each case gets a folder of its own (case1, case2 and so on), since many of the operations delete
// or re-mark what they touch and would spoil the next case. The step that runs before the
// operation is left empty here.
TEST_F(StandinFilesTest, OperationsSucceedAndFailAsWindowsDoes) {
  int index = 0;
  for (const auto& c : operation_cases::kOperationCases) {
    const std::wstring folder = L"C:\\case" + std::to_wstring(++index);
    makeOperationFolder(folder);
    operation_cases::checkOperation(files, text.ToAnsi(folder), c, [] {});
  }
}

// A hold blocks the deletion of a file and the removal of a folder alike, with the sharing error,
// and lasts until it is released by path.
TEST_F(StandinFilesTest, AFileHeldInUseCannotBeDeletedUntilReleased) {
  makeHostFile(drive.root() / "busy.txt");
  fs::create_directory(drive.root() / "busy");
  files.holdInUse("C:\\busy.txt");
  // "BUSY" is cancelled by the "..", which leaves C:\busy. The release further down uses that
  // plain spelling and must lift this same hold.
  files.holdInUse("C:\\BUSY\\..\\busy");  // the same resolution as every path
  EXPECT_FALSE(files.DeleteFileA("C:\\busy.txt"));
  EXPECT_EQ(files.GetLastError(), ERROR_SHARING_VIOLATION_);
  EXPECT_FALSE(files.RemoveDirectoryA("C:\\busy"));
  EXPECT_EQ(files.GetLastError(), ERROR_SHARING_VIOLATION_);
  // Checked on the host itself, so a call that reported failure but deleted the file anyway would
  // show.
  EXPECT_TRUE(fs::exists(drive.root() / "busy.txt"));

  files.release("C:\\busy.txt");
  files.release("C:\\busy");
  EXPECT_TRUE(files.DeleteFileA("C:\\busy.txt"));
  EXPECT_TRUE(files.RemoveDirectoryA("C:\\busy"));
  EXPECT_FALSE(fs::exists(drive.root() / "busy.txt"));
  EXPECT_FALSE(fs::exists(drive.root() / "busy"));
  // No drive Q: is mapped, so there is no host file to hold. The call throws, and a mistyped path
  // in a test cannot pass for a hold.
  EXPECT_THROW(files.holdInUse("Q:\\busy.txt"), std::invalid_argument);
}

// Each operation is armed to fail twice, is called twice to use that up, and is then called a
// third time to show that the fault ends by itself and that the operation would have worked all
// along.
TEST_F(StandinFilesTest, AnInjectedFaultFailsTheNextCallsAndChangesNothing) {
  using Op = StandinFiles::Op;
  struct Case {
    Op op;
    // Turns the differing results of the calls (a flag, an attribute value, a bool) into one: true
    // for success.
    std::function<bool(StandinFiles&)> call;
  };
  const Case cases[] = {
      {Op::DeleteFile, [](StandinFiles& f) { return f.DeleteFileA("C:\\f\\a.txt") != 0; }},
      {Op::RemoveDirectory, [](StandinFiles& f) { return f.RemoveDirectoryA("C:\\f\\empty") != 0; }},
      {Op::SetFileAttributes, [](StandinFiles& f) { return f.SetFileAttributesA("C:\\f\\a.txt", 0x06) != 0; }},
      {Op::GetFileAttributes,
       [](StandinFiles& f) { return f.GetFileAttributesA("C:\\f\\a.txt") != INVALID_FILE_ATTRIBUTES_; }},
      {Op::ListFolder,
       [](StandinFiles& f) {
         std::vector<DirEntry> e;
         return f.ListFolder("C:\\f", &e);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    // Built anew for each case, because the third call of the case before it really runs: it may
    // have deleted a.txt, removed the empty folder or changed the attributes.
    fs::remove_all(drive.root() / "f");
    fs::create_directories(drive.root() / "f" / "empty");
    makeHostFile(drive.root() / "f" / "a.txt");
    files.failNext(c.op, ERROR_SHARING_VIOLATION_, 2);
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_FALSE(c.call(files));
      EXPECT_EQ(files.GetLastError(), ERROR_SHARING_VIOLATION_);
    }
    // Nothing changed: still there, still archive only.
    EXPECT_TRUE(fs::exists(drive.root() / "f" / "empty"));
    // For the attribute query's own case this works only because the two attempts above have used
    // up both faults. For the attribute change, 0x06 would have added the hidden and system bits
    // to the archive bit, giving 0x26 in place of 0x20.
    EXPECT_EQ(files.GetFileAttributesA("C:\\f\\a.txt"), FILE_ATTRIBUTE_ARCHIVE_);
    EXPECT_TRUE(c.call(files)) << "the third call is not injected";
  }
}

// The file is made directly on the host, so it adds no record, and the three calls below are the
// whole log, in call order. Failed calls are logged too, with their error.
TEST_F(StandinFilesTest, CallsAreRecordedWithTheirArgumentsAndOutcome) {
  makeHostFile(drive.root() / "a.txt");
  files.SetFileAttributesA("C:\\a.txt", FILE_ATTRIBUTE_ARCHIVE_);
  files.DeleteFileA("C:\\a.txt");
  // The file is already gone, so this second deletion supplies the failed record.
  files.DeleteFileA("C:\\a.txt");
  // The indexing below needs all three records, so a wrong count ends the test here.
  ASSERT_EQ(files.calls().size(), 3u);
  EXPECT_EQ(files.calls()[0].op, StandinFiles::Op::SetFileAttributes);
  EXPECT_EQ(files.calls()[0].attributes, FILE_ATTRIBUTE_ARCHIVE_);
  EXPECT_EQ(files.calls()[1].path, "C:\\a.txt");
  EXPECT_TRUE(files.calls()[1].succeeded);
  EXPECT_FALSE(files.calls()[2].succeeded);
  EXPECT_EQ(files.calls()[2].error, DWORD{ERROR_FILE_NOT_FOUND_});
}

// Checks the mapping alone first, then the errors callers see when a path has no host counterpart.
// Either slash and either case of the drive letter are accepted, and repeated separators and "."
// drop out.
TEST_F(StandinFilesTest, WindowsPathsMapOntoTheDriveFolder) {
  struct Case {
    const char* path;
    std::optional<fs::path> host;  // relative to the drive's folder
  };
  // In the fourth row the first ".." cancels "a" and the other two have nothing left to remove, so
  // the result is b.txt directly under the drive's folder.
  const Case cases[] = {
      {"C:\\a\\b.txt", fs::path("a") / "b.txt"},
      {"c:/a/b.txt", fs::path("a") / "b.txt"},
      {"C:\\a\\\\.\\b.txt", fs::path("a") / "b.txt"},
      {"C:\\a\\..\\..\\..\\b.txt", fs::path("b.txt")},  // ".." stops at the root
      {"C:\\", fs::path()},
      {"D:\\a", std::nullopt},  // no such drive
      {"C:a", std::nullopt},    // relative to a drive's current folder
      {"\\a", std::nullopt},
      {"", std::nullopt},
      {"C:\\a?b", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto host = files.hostPath(c.path);
    // Must hold before either optional is dereferenced below.
    ASSERT_EQ(host.has_value(), c.host.has_value());
    if (host) {
      // Joining an empty path would add a trailing separator, and the result would not compare
      // equal to the root, so the root row is compared directly.
      EXPECT_EQ(*host, c.host->empty() ? drive.root() : drive.root() / *c.host);
    }
  }
  // Both kinds of unmapped path give an empty optional above, but the error tells them apart: a
  // forbidden character is an invalid name, an unknown drive a path not found.
  EXPECT_EQ(files.GetFileAttributesA("C:\\a?b"), INVALID_FILE_ATTRIBUTES_);
  EXPECT_EQ(files.GetLastError(), ERROR_INVALID_NAME_);
  EXPECT_EQ(files.GetFileAttributesA("D:\\a"), INVALID_FILE_ATTRIBUTES_);
  EXPECT_EQ(files.GetLastError(), ERROR_PATH_NOT_FOUND_);
  EXPECT_EQ(files.GetFileAttributesA("C:\\"), FILE_ATTRIBUTE_DIRECTORY_);
}

// A name goes from the host's form to code page bytes in a listing, and from those bytes back to
// the host's file in a query or deletion. The way back works only for letters the code page holds.
TEST_F(StandinFilesTest, NamesCrossInTheCodePage) {
  makeHostFile(drive.root() / hostName(L"caf\u00E9.txt"));
  makeHostFile(drive.root() / hostName(L"\u65E5\u672C.txt"));  // no such letters in Windows-1252
  const std::map<std::string, DWORD> listed = listing(files, "C:\\");
  EXPECT_EQ(listed.count("caf\xE9.txt"), 1u);
  // Each of the two letters becomes one '?', and the extension survives.
  EXPECT_EQ(listed.count("??.txt"), 1u);
  EXPECT_EQ(files.GetFileAttributesA("C:\\caf\xE9.txt"), FILE_ATTRIBUTE_ARCHIVE_);
  EXPECT_TRUE(files.DeleteFileA("C:\\caf\xE9.txt"));
  // Looks for the host's own spelling, so the check does not depend on the conversion being
  // tested.
  EXPECT_FALSE(fs::exists(drive.root() / hostName(L"caf\u00E9.txt")));
  // The '?' names nothing: a name the code page cannot hold cannot be reached.
  EXPECT_FALSE(files.DeleteFileA("C:\\??.txt"));
}

// A link reports the kind of its target plus the reparse bit, and one that points nowhere counts
// as a file. That kind decides which call removes it: RemoveDirectoryA for a link to a folder,
// DeleteFileA for the others.
TEST_F(StandinFilesTest, LinksAreReparsePointsAndOnlyTheLinkGoes) {
  if (!hostMakesLinks(drive.root())) GTEST_SKIP() << "this host makes no symbolic links";
  const fs::path root = drive.root();
  fs::create_directories(root / "target" / "inner");
  makeHostFile(root / "target" / "kept.txt");
  makeHostFile(root / "file.txt");
  // A relative target is resolved from the folder that holds the link, so these names mean
  // siblings in the drive's root.
  fs::create_directory_symlink("target", root / "to folder");
  fs::create_symlink("file.txt", root / "to file");
  fs::create_symlink("nowhere", root / "to nothing");

  EXPECT_EQ(files.GetFileAttributesA("C:\\to folder"), FILE_ATTRIBUTE_DIRECTORY_ | FILE_ATTRIBUTE_REPARSE_POINT_);
  EXPECT_EQ(files.GetFileAttributesA("C:\\to file"), FILE_ATTRIBUTE_ARCHIVE_ | FILE_ATTRIBUTE_REPARSE_POINT_);
  EXPECT_EQ(files.GetFileAttributesA("C:\\to nothing"), FILE_ATTRIBUTE_ARCHIVE_ | FILE_ATTRIBUTE_REPARSE_POINT_);
  // A listing through the link shows the folder it points to.
  EXPECT_EQ(listing(files, "C:\\to folder").count("kept.txt"), 1u);

  // The wrong call for the link's kind fails with the error a real folder or file would give, and
  // the link stays for the right call below.
  EXPECT_FALSE(files.DeleteFileA("C:\\to folder"));
  EXPECT_EQ(files.GetLastError(), DWORD{ERROR_ACCESS_DENIED_});
  EXPECT_FALSE(files.RemoveDirectoryA("C:\\to file"));
  EXPECT_EQ(files.GetLastError(), ERROR_DIRECTORY_);

  EXPECT_TRUE(files.RemoveDirectoryA("C:\\to folder"));  // not empty behind it, yet the link goes
  EXPECT_TRUE(files.DeleteFileA("C:\\to file"));
  EXPECT_TRUE(files.DeleteFileA("C:\\to nothing"));
  for (const char* gone : {"to folder", "to file", "to nothing"}) {
    std::error_code error;
    // symlink_status looks at the link itself. Following it would report "to nothing" as absent
    // even if the link were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / gone, error))) << gone;
  }
  // Had a removal gone through a link, these would be gone too.
  EXPECT_TRUE(fs::exists(root / "target" / "kept.txt"));
  EXPECT_TRUE(fs::exists(root / "target" / "inner"));
  EXPECT_TRUE(fs::exists(root / "file.txt"));
}

#ifndef _WIN32

std::optional<std::string> dosAttrib(const fs::path& path) {
  char text[64];
  const ssize_t length = ::getxattr(path.c_str(), "user.DOSATTRIB", text, sizeof text);
  if (length < 0) return std::nullopt;
  return std::string(text, static_cast<std::size_t>(length));
}

// Compares what lands on disk with what is reported back. Only the hidden and system bits go into
// the text: 0x27 is 0x01 + 0x02 + 0x04 + 0x20, of which 0x02 + 0x04 is stored as "0x6".
TEST_F(StandinFilesTest, HiddenAndSystemAreWrittenAsWineWritesThem) {
  struct Case {
    const char* name;
    DWORD set;
    // nullopt means the attribute must not be there at all, not that it holds zero.
    std::optional<std::string> stored;
    DWORD reported;
  };
  // Order matters: the a.txt rows run on one file, so each must replace what the last one set. The
  // archive row starts from a hidden, system, read-only file and has to clear all three marks.
  const Case cases[] = {
      {"a.txt", FILE_ATTRIBUTE_HIDDEN_, "0x2", FILE_ATTRIBUTE_HIDDEN_ | FILE_ATTRIBUTE_ARCHIVE_},
      {"a.txt", FILE_ATTRIBUTE_SYSTEM_, "0x4", FILE_ATTRIBUTE_SYSTEM_ | FILE_ATTRIBUTE_ARCHIVE_},
      {"a.txt", 0x27, "0x6", 0x27},
      {"a.txt", FILE_ATTRIBUTE_ARCHIVE_, std::nullopt, FILE_ATTRIBUTE_ARCHIVE_},
      {"a.txt", FILE_ATTRIBUTE_NORMAL_, std::nullopt, FILE_ATTRIBUTE_ARCHIVE_},
      // A dot-name stays hidden whatever is set: the name itself says so.
      {".a", FILE_ATTRIBUTE_ARCHIVE_, std::nullopt, FILE_ATTRIBUTE_HIDDEN_ | FILE_ATTRIBUTE_ARCHIVE_},
      {"folder", FILE_ATTRIBUTE_HIDDEN_ | FILE_ATTRIBUTE_READONLY_, "0x2",
       FILE_ATTRIBUTE_HIDDEN_ | FILE_ATTRIBUTE_DIRECTORY_},
  };
  makeHostFile(drive.root() / "a.txt");
  makeHostFile(drive.root() / ".a");
  fs::create_directory(drive.root() / "folder");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " set " + std::to_string(c.set));
    const std::string path = std::string("C:\\") + c.name;
    ASSERT_TRUE(files.SetFileAttributesA(path, c.set));
    EXPECT_EQ(dosAttrib(drive.root() / c.name), c.stored);
    EXPECT_EQ(files.GetFileAttributesA(path), c.reported);
  }
}

// The text is planted directly and then only read. 0x23 carries 0x01 and 0x20 as well, yet just
// the hidden bit comes through. Text that does not parse whole, such as "0x2z", counts as no
// marks.
TEST_F(StandinFilesTest, HiddenAndSystemWrittenByAnotherProgramAreRead) {
  struct Case {
    const char* stored;
    DWORD reported;  // of a folder, so archive and read-only bits would show
  };
  const Case cases[] = {
      {"0x2", FILE_ATTRIBUTE_HIDDEN_},
      {"0x4", FILE_ATTRIBUTE_SYSTEM_},
      {"0x6", FILE_ATTRIBUTE_HIDDEN_ | FILE_ATTRIBUTE_SYSTEM_},
      {"0x23", FILE_ATTRIBUTE_HIDDEN_},  // only hidden and system are kept there
      {"0X2", 0},                        // not Wine's text
      {"2", 0},
      {"0x", 0},
      {"0x2z", 0},
  };
  const fs::path folder = drive.root() / "folder";
  fs::create_directory(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The length leaves out the terminator, so exactly these characters are stored. Flags of 0 let
    // each row create the attribute or replace the previous one.
    ASSERT_EQ(::setxattr(folder.c_str(), "user.DOSATTRIB", c.stored, std::strlen(c.stored), 0), 0);
    EXPECT_EQ(files.GetFileAttributesA("C:\\folder"), FILE_ATTRIBUTE_DIRECTORY_ | c.reported);
  }
}

// Covers both directions: how mode bits are reported, and which mode bits a change of attributes
// leaves.
TEST_F(StandinFilesTest, ReadOnlyIsTheLackOfEveryWriteBit) {
  struct Case {
    fs::perms mode;
    DWORD reported;
  };
  // With 0464 the owner cannot write but the group can, and that one write bit is enough for the
  // file not to be read-only.
  const Case cases[] = {
      {fs::perms(0644), FILE_ATTRIBUTE_ARCHIVE_},
      {fs::perms(0444), FILE_ATTRIBUTE_READONLY_ | FILE_ATTRIBUTE_ARCHIVE_},
      {fs::perms(0400), FILE_ATTRIBUTE_READONLY_ | FILE_ATTRIBUTE_ARCHIVE_},
      {fs::perms(0464), FILE_ATTRIBUTE_ARCHIVE_},  // the group may write
  };
  const fs::path file = drive.root() / "a.txt";
  makeHostFile(file);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    fs::permissions(file, c.mode);
    EXPECT_EQ(files.GetFileAttributesA("C:\\a.txt"), c.reported);
  }
  // Marking read-only takes away every write bit, 0664 to 0444. Clearing the mark gives the
  // owner's bit back but not the group's, so the mode ends at 0644 and not where it started.
  fs::permissions(file, fs::perms(0664));
  ASSERT_TRUE(files.SetFileAttributesA("C:\\a.txt", FILE_ATTRIBUTE_READONLY_));
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0444));
  ASSERT_TRUE(files.SetFileAttributesA("C:\\a.txt", FILE_ATTRIBUTE_ARCHIVE_));
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0644));
  // A folder ignores the read-only mark, but one that has no write bit is read-only.
  const fs::path folder = drive.root() / "folder";
  fs::create_directory(folder);
  // Set outright, because the mode of a new folder depends on the process's umask.
  fs::permissions(folder, fs::perms(0755));
  ASSERT_TRUE(files.SetFileAttributesA("C:\\folder", FILE_ATTRIBUTE_READONLY_));
  EXPECT_EQ(files.GetFileAttributesA("C:\\folder"), FILE_ATTRIBUTE_DIRECTORY_);
  fs::permissions(folder, fs::perms(0555));
  EXPECT_EQ(files.GetFileAttributesA("C:\\folder"), FILE_ATTRIBUTE_DIRECTORY_ | FILE_ATTRIBUTE_READONLY_);
  // A read-only file refuses deletion, but a folder without write bits can still be removed.
  EXPECT_TRUE(files.RemoveDirectoryA("C:\\folder"));
}

TEST_F(StandinFilesTest, AHostNameThatIsNotUtf8StillLists) {
  // The byte 0xFF never occurs in valid UTF-8. A narrow string becomes a path here without
  // conversion, so the byte reaches the disk as it is, and the listing must show a '?' for it.
  makeHostFile(drive.root() / std::string("bad\xFF.txt"));
  EXPECT_EQ(listing(files, "C:\\").count("bad?.txt"), 1u);
}

#endif

}  // namespace
}  // namespace tv

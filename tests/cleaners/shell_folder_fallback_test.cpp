// The four options that empty a folder named under "Shell Folders": when the
// profile has no such value (newer systems write it only once something asks
// the shell), the folder the shell names is emptied instead, as the value's would be.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "cleaners/cleaners.h"
#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

struct FolderOption {
  const char* value;  // its name under "Shell Folders", and the folder's in this test
  KnownFolder known;
  void (*clean)(CleanerContext&);
};

TEST(ShellFolderFallback, WithoutItsValueEachOptionEmptiesTheFolderTheShellNames) {
  const FolderOption options[] = {{"Recent", KnownFolder::Recent, &Recent},
                                  {"History", KnownFolder::History, &HisTory},
                                  {"Cache", KnownFolder::InternetCache, &IETemp},
                                  {"Cookies", KnownFolder::Cookies, &Cookies}};
  for (const FolderOption& option : options) {
    SCOPED_TRACE(option.value);
    ScratchDrive drive;
    StandinText text;
    StandinFiles files{text};
    StandinRegistry registry;  // no "Shell Folders" value at all
    CleanerHarness harness{registry, text, false, {.files = &files}};
    files.mapDrive('C', drive.root());
    const fs::path folder = drive.root() / option.value;
    fs::create_directories(folder);
    makeHostFile(folder / "trace.txt");
    makeHostFile(drive.root() / "beside.txt");
    const std::wstring name(option.value, option.value + std::strlen(option.value));
    files.setFolder(option.known, L"C:\\" + name);

    option.clean(harness.context);

    EXPECT_FALSE(fs::exists(folder / "trace.txt"));
    EXPECT_TRUE(fs::exists(folder)) << "emptied, not removed";
    EXPECT_TRUE(fs::exists(drive.root() / "beside.txt"));
    EXPECT_EQ(harness.lines(), std::vector<std::wstring>{L"-->C:\\" + name + L"\\trace.txt"});
  }
}

}  // namespace
}  // namespace tv

// The temp folder cleaner on the stand-in: the folder the system names, asked
// into a 255-byte buffer.
#include "cleaners/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

TEST(TempFolder, EmptiesTheFolderTheSystemNamesOnlyWhenItsPathFitsTheBuffer) {
  // 3 ("C:\") + the folder + 1 ("\") characters: 254 fits the 255-byte buffer with its zero, 255 does not.
  const struct {
    const char* what;
    std::size_t nameLength;  // 0: no temp folder set, the call fails
    bool emptied;
  } cases[] = {
      {"a usual path", 4, true},
      {"the longest path that fits", 250, true},
      {"one character too long", 251, false},
      {"the system cannot say", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
#ifdef _WIN32
    // On a Windows host the scratch drive's own folder takes these past MAX_PATH.
    if (c.nameLength > 100) continue;
#endif
    ScratchDrive drive;
    StandinText text;
    StandinFiles files(text);
    StandinRegistry registry;
    StandinKernel kernel;
    files.mapDrive('C', drive.root());
    const std::string name(c.nameLength ? c.nameLength : 4, 't');
    fs::create_directories(drive.root() / name / "sub");
    makeHostFile(drive.root() / name / "a.tmp");
    makeHostFile(drive.root() / name / "sub" / "b.tmp");
    makeHostFile(drive.root() / "outside.txt");
    if (c.nameLength) kernel.setTempPath("C:\\" + name);

    CleanerHarness harness(registry, text, false, {.files = &files, .kernel = &kernel});
    Temp(harness.context);

    const std::wstring folder = L"C:\\" + std::wstring(name.begin(), name.end());
    std::vector<std::wstring> expected;
    if (c.emptied) expected = {folder + L"\\a.tmp", folder + L"\\sub\\b.tmp"};
    for (std::wstring& line : expected) line.insert(0, L"-->");
    std::vector<std::wstring> lines = harness.lines();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(fs::is_empty(drive.root() / name), c.emptied);
    EXPECT_TRUE(fs::exists(drive.root() / "outside.txt"));
  }
}

}  // namespace
}  // namespace tv

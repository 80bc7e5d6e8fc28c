// The temp folder cleaner on the stand-in: the folder the system names, asked
// into a 255-character buffer, and only when TMP or TEMP is a full path.
#include "cleaners/cleaners.h"
#include "cleaners/folder_safety.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/temp_folder_cases.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

TEST(TempFolder, EmptiesTheFolderTheSystemNamesOnlyWhenItsPathFitsTheBuffer) {
  // 3 ("C:\") + the folder + 1 ("\") characters: 254 fits the 255-character buffer with its zero, 255 does not.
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

// Drive C: is a scratch folder of the host, and the root of the cases' tree,
// so that "\sub" too names a folder with a canary in it.
class StandinWorld : public temp_folder_cases::TempWorld {
 public:
  StandinWorld() { files_.mapDrive('C', drive_.root()); }
  std::wstring root() override { return L"C:"; }
  void folder(const std::wstring& path) override { fs::create_directories(host(path)); }
  void file(const std::wstring& path) override { makeHostFile(host(path)); }
  bool exists(const std::wstring& path) override { return fs::exists(host(path)); }
  void setCurrentFolder(const std::wstring& path) override { kernel_.setCurrentDirectory(L"C:\\" + path); }
  void setVariable(const std::wstring& name, const std::optional<std::wstring>& value) override {
    kernel_.setEnvironmentVariable(name, value);
  }
  std::vector<std::wstring> runTemp() override {
    CleanerHarness harness(registry_, text_, false, {.files = &files_, .kernel = &kernel_});
    Temp(harness.context);
    return harness.lines();
  }

 private:
  fs::path host(std::wstring path) const {
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return drive_.root() / hostName(path);
  }

  ScratchDrive drive_;
  StandinText text_;
  StandinFiles files_{text_};
  StandinRegistry registry_;
  StandinKernel kernel_;
};

TEST(TempFolder, EmptiesOnlyAFolderThatTmpOrTempNamesInFull) {
  for (const temp_folder_cases::TempCase& c : temp_folder_cases::cases()) {
    SCOPED_TRACE(c.what);
    StandinWorld world;
    temp_folder_cases::check(c, world);
  }
}

TEST(TempFolder, ATempFolderTheCodePageCannotSpellEmptiesNothing) {
  StandinWorld world;
  temp_folder_cases::checkUnspellableName(world);
}

TEST(TempFolder, FullPathsAreThoseTheSystemReadsWithoutTheCurrentFolder) {
  const struct {
    const wchar_t* path;
    bool full;
  } cases[] = {
      {L"C:\\Temp", true},
      {L"c:/Temp", true},
      {L"C:\\\\Temp", true},
      {L"\\\\server\\share", true},
      {L"//server/share/Temp", true},
      {L"\\/server\\share", true},
      {L"\\\\?\\C:\\Temp", true},
      {L"\\\\.\\C:\\Temp", true},
      {L"\\\\?\\UNC\\server\\share", true},
      {L"", false},
      {L".", false},
      {L"..\\Temp", false},
      {L"Temp", false},
      {L"C:", false},
      {L"C:Temp", false},
      {L"C:\\", false},  // a root alone names no temp folder
      {L"C:/", false},
      {L"\\Temp", false},
      {L"/Temp", false},
      {L" C:\\Temp", false},
      {L"1:\\Temp", false},
      {L"\\\\server", false},
      {L"\\\\server\\", false},
      {L"\\\\\\server\\share", false},
      {L"\\\\server\\\\share", false},
      {L"\\\\?\\", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(temp_folder_cases::narrow(c.path));
    EXPECT_EQ(isFullPath(c.path), c.full);
  }
}

}  // namespace
}  // namespace tv

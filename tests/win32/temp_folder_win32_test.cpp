// The temp folder cleaner on kernel32 and the real files of this prefix: TMP
// and TEMP set in this process, the current folder a scratch folder with
// canary files, both put back afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cleaners/cleaners.h"
#include "cleaners/folder_safety.h"
#include "platform/win32/files_win32.h"
#include "platform/win32/kernel_win32.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/text_win32.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/temp_folder_cases.h"
#include "tests/win32/scoped_environment.h"
#include "tests/win32/scratch_folder.h"

namespace tv {
namespace {

// Acts out the shared cases on kernel32: paths come in relative to the scratch folder, full() puts
// the root before them, and environment_ keeps what must be put back.
class RealWorld : public temp_folder_cases::TempWorld {
 public:
  // Widens the path one char at a time, which is right for ASCII only.
  RealWorld() : root_(scratch_.path().begin(), scratch_.path().end()) {}
  std::wstring root() override { return root_; }
  void folder(const std::wstring& path) override {
    ASSERT_TRUE(CreateDirectoryW(full(path).c_str(), nullptr)) << temp_folder_cases::narrow(path);
  }
  void file(const std::wstring& path) override {
    // CREATE_NEW fails on a name already there, so a case cannot overwrite its own canary.
    HANDLE file = CreateFileW(full(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << temp_folder_cases::narrow(path);
    CloseHandle(file);
  }
  bool exists(const std::wstring& path) override {
    // A folder counts as well as a file, since either has attributes.
    return GetFileAttributesW(full(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  void setCurrentFolder(const std::wstring& path) override { environment_.setCurrentFolder(full(path)); }
  void setVariable(const std::wstring& name, const std::optional<std::wstring>& value) override {
    environment_.set(name, value);
  }
  std::vector<std::wstring> runTemp() override {
    // A new harness for each run, so the lines returned belong to this run alone.
    CleanerHarness harness(registry_, text_, false, {.files = &files_, .kernel = &kernel_});
    Temp(harness.context);
    return harness.lines();
  }

 private:
  std::wstring full(const std::wstring& path) const { return root_ + L"\\" + path; }

  // Declared first because root_ is built from it, and destroyed last: Windows does not remove a
  // folder that is still a process's current folder.
  ScratchFolder scratch_;
  std::wstring root_;
  ScopedEnvironment environment_;  // put back before the scratch folder goes
  Win32Text text_;
  Win32Files files_;
  Win32Registry registry_;
  Win32Kernel kernel_;
};

TEST(TempFolderWin32, EmptiesOnlyAFolderThatTmpOrTempNamesInFull) {
  for (const temp_folder_cases::TempCase& c : temp_folder_cases::cases()) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, so one case's variables and files do not reach the next.
    RealWorld world;
    temp_folder_cases::check(c, world);
  }
}

TEST(TempFolderWin32, ATempFolderTheCodePageCannotSpellEmptiesNothing) {
  RealWorld world;
  temp_folder_cases::checkUnspellableName(world);
}

}  // namespace
}  // namespace tv

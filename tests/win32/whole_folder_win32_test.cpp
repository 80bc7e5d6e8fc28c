// A folder removed whole on the real files of this prefix: the same cases as
// on the stand-in. Under Wine a link inside is followed when opened, so it
// stays, and the folder with it, named.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/files_win32.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/text_win32.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/whole_folder_cases.h"
#include "tests/win32/real_tree.h"

namespace tv {
namespace {

using namespace whole_folder_cases;

TEST(WholeFolderWin32, EachCaseOnTheRealFiles) {
  Win32Text text;
  Win32Files files;
  Win32Registry registry;
  for (WholeCase c : wholeCases()) {
    if (!c.goes) c.goes = !underWine();
    RealTree tree;
    NotingDatabases databases;
    CleanerHarness harness(registry, text, false, {.files = &files, .databases = &databases});
    checkWhole(c, tree, harness.platform, [&](const std::function<void(CleanerContext&)>& step) {
      step(harness.context);
      return WholeOutcome{harness.lines(), databases.left};
    });
  }
}

}  // namespace
}  // namespace tv

// What the folder cleaner asks of the system for a tree: each folder read
// once (and, where the system knows no POSIX deletion, once more to see which
// files went), each file deleted through one disposition, and the lack of
// POSIX deletion learnt from the first file of the run alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cleaners/clear_d.h"
#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using Op = StandinFiles::Op;

struct SystemCase {
  const char* what;
  bool posixDelete;
  // Calls per kind for the tree below, emptied twice over in one run.
  int listings;
  int posixDispositions;
  int plainDispositions;
  int attributeSets;
};

int count(const StandinFiles& files, Op op) {
  return static_cast<int>(std::count_if(files.calls().begin(), files.calls().end(),
                                        [&](const StandinFiles::Call& c) { return c.op == op; }));
}

// Top: "a.txt", read-only "b.txt" and "sub" with "c.txt" and "sub\deeper" with
// "d.txt"; a second folder "other" with "e.txt" is emptied after it in the same run.
TEST(ClearDSystemCalls, EachFolderIsReadOnceAndEachFileDeletedByOneDisposition) {
  const SystemCase cases[] = {
      // Three folders read once each, and "clean" again to show it at the end;
      // "other" once and again. Files go by POSIX deletion, read-only or not;
      // folders by the plain disposition once empty. Only folders get the
      // archive attribute.
      {"POSIX deletion (Windows 10 and later)", true, 4 + 2, 5, 2, 4},
      // The first file learns that the system lacks it; every file is then
      // deleted the plain way and looked for once its folder's files are
      // done, by reading that folder again (each of the four once). The
      // read-only file gets the archive attribute first.
      {"no POSIX deletion (Wine 8, before Windows 10)", false, 4 + 4 + 2, 1, 5 + 2, 4 + 1},
  };
  for (const SystemCase& c : cases) {
    ScratchDrive drive;
    StandinText text;
    StandinFiles files(text);
    StandinRegistry registry;
    files.mapDrive('C', drive.root());
    files.setPosixDeleteOffered(c.posixDelete);
    const fs::path clean = drive.root() / "clean";
    fs::create_directories(clean / "sub" / "deeper");
    fs::create_directories(drive.root() / "other");
    for (const fs::path& file : {clean / "a.txt", clean / "b.txt", clean / "sub" / "c.txt",
                                 clean / "sub" / "deeper" / "d.txt", drive.root() / "other" / "e.txt"})
      makeHostFile(file);
    ASSERT_TRUE(files.SetFileAttributesA("C:\\clean\\b.txt", FILE_ATTRIBUTE_READONLY_));
    CleanerHarness harness(registry, text, /*sortedStatus=*/true, {.files = &files});
    files.clearCalls();

    ClearD(harness.context, L"C:\\clean");
    ClearD(harness.context, L"C:\\other");

    EXPECT_EQ(harness.lines(),
              (std::vector<std::wstring>{L"-->C:\\clean\\a.txt", L"-->C:\\clean\\b.txt", L"-->C:\\clean\\sub\\c.txt",
                                         L"-->C:\\clean\\sub\\deeper\\d.txt", L"-->C:\\other\\e.txt"}))
        << c.what;
    std::string left;
    for (const auto& entry : fs::recursive_directory_iterator(clean)) left += entry.path().string() + " ";
    EXPECT_EQ(left, "") << c.what;
    EXPECT_TRUE(fs::is_empty(drive.root() / "other")) << c.what;
    EXPECT_EQ(count(files, Op::ListFolder), c.listings) << c.what;
    EXPECT_EQ(count(files, Op::SetFileDispositionExByHandle), c.posixDispositions) << c.what;
    EXPECT_EQ(count(files, Op::SetFileDispositionByHandle), c.plainDispositions) << c.what;
    EXPECT_EQ(count(files, Op::SetFileAttributesByHandle), c.attributeSets) << c.what;
    EXPECT_EQ(harness.posixDeleteRefused, !c.posixDelete) << c.what;
    EXPECT_EQ(files.openHandleCount(), 0) << c.what;
  }
}

}  // namespace
}  // namespace tv

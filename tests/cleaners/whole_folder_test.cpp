// A folder removed whole, on the stand-in's files, with links shown as
// Windows shows them (opened as themselves, so they go as links) and as Wine
// does (followed, so they stay, and so does the folder).
#include "cleaners/whole_folder.h"

#include <gtest/gtest.h>

#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/standin_tree.h"
#include "tests/cleaners/whole_folder_cases.h"

namespace tv {
namespace {

using namespace whole_folder_cases;

enum class System { Windows, Wine };

void runCase(const WholeCase& c, System system) {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files(text);
  StandinRegistry registry;
  files.mapDrive('C', drive.root());
  files.setWineFileLinks(system == System::Wine);
  files.setPosixDeleteOffered(system == System::Windows);
  if (std::string(c.what).find("link") != std::string::npos && !hostMakesLinks(drive.root())) return;
  StandinTree tree(drive, files, text);
  NotingDatabases databases;
  CleanerHarness harness(registry, text, false, {.files = &files, .databases = &databases});
  checkWhole(c, tree, harness.platform, [&](const std::function<void(CleanerContext&)>& step) {
    step(harness.context);
    return WholeOutcome{harness.lines(), databases.left};
  });
  EXPECT_EQ(files.openHandleCount(), 0) << c.what;
}

TEST(WholeFolder, EachCaseWithLinksAsWindowsShowsThem) {
  for (const WholeCase& c : wholeCases()) runCase(c, System::Windows);
}

TEST(WholeFolder, EachCaseWithLinksAsWineShowsThem) {
  for (const WholeCase& c : wholeCases()) runCase(c, System::Wine);
}

// Windows opens a link as itself: it goes, what it leads to stays. Wine
// follows it: it stays, and the folder with it.
TEST(WholeFolder, ALinkInsideGoesAsALinkOnWindowsAndKeepsTheFolderUnderWine) {
  for (const System system : {System::Windows, System::Wine}) {
    for (const WholeCase& c : wholeCases()) {
      if (c.goes) continue;
      WholeCase decided = c;
      decided.goes = system == System::Windows;
      runCase(decided, system);
    }
  }
}

}  // namespace
}  // namespace tv

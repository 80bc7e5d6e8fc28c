// A preview of the lists read by enumeration: the same lines as the clean,
// and the registry as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/preview/preview_registry.h"
#include "platform/standin/registry_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/enumerated_list_cases.h"
#include "tests/cleaners/standin_test_hive.h"
#include "tests/registry/latin1_text.h"

namespace tv {
namespace {

using namespace enumerated_list_cases;

std::string saved(const StandinRegistry& registry) {
  std::ostringstream out;
  registry.save(out);
  return out.str();
}

std::vector<std::wstring> runOn(Registry& registry, const ListCase& c) {
  Latin1Text text;
  CleanerHarness harness(registry, text);
  c.run(harness.context);
  return harness.lines();
}

TEST(EnumeratedListsPreview, WritesTheCleansLinesAndChangesNothing) {
  for (const ListCase& c : AllCases()) {
    SCOPED_TRACE(c.cleaner);
    StandinRegistry previewed, cleaned;
    StandinTestHive previewedHive(previewed), cleanedHive(cleaned);
    c.seed(previewedHive);
    c.seed(cleanedHive);
    const std::string before = saved(previewed);
    PreviewRegistry preview(previewed);
    const std::vector<std::wstring> lines = runOn(preview, c);
    EXPECT_EQ(lines, runOn(cleaned, c));
    EXPECT_EQ(saved(previewed), before);
    EXPECT_NE(saved(cleaned), before) << "the clean did change its copy";
    // Only deletions answered with success count, since the preview's list must match what really
    // went; a refused call would inflate the figure.
    int deletedForReal = 0;
    for (const auto& call : cleaned.calls())
      deletedForReal += call.op == StandinRegistry::Op::DeleteValue && call.result == ERROR_SUCCESS_;
    EXPECT_EQ(static_cast<int>(preview.deleted().size()), deletedForReal);
    // Without this, a case that deletes nothing would pass the line above as 0 == 0.
    EXPECT_GT(deletedForReal, 0);
    EXPECT_EQ(previewed.openKeyCount(), 0);
  }
}

}  // namespace
}  // namespace tv

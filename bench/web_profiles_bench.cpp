// Finding today's browsers' profiles: the preview of the fourth group
// (/preview /web, its five options in one run, in process on the stand-in)
// of a Chromium user data whose Local State lists 30,000 profile names (one
// of them on disk, with an open tab and a cache entry), against the same run when it lists that one name alone.
// The profiles are found once per run, in time linear in the file.
#ifdef _WIN32
#include <cstdio>

int main() {
  std::printf("web profiles: measured on the stand-in only\n");
  return 0;
}
#else
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line_run.h"
#include "bench/bench_timing.h"
#include "platform/standin/registry_standin.h"
#include "platform/standin/text_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/platform/standin_files_fixture.h"

namespace {

namespace fs = std::filesystem;
using tv::bench::median;
using tv::bench::secondsFor;

constexpr int kManyNames = 30000;
constexpr int kRounds = 3;

void writeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A user data folder with one profile (an open tab and a cache entry) and a
// Local State listing `names` profiles.
void makeProfile(const fs::path& root, int names) {
  for (const char* folder : {"windows", "Program Files", "users/me/Documents"}) fs::create_directories(root / folder);
  const fs::path userData = root / "users" / "me" / "AppData" / "Local" / "Google" / "Chrome" / "User Data";
  writeFile(userData / "Default" / "Current Tabs", "https://a.example/seen");
  writeFile(userData / "Default" / "Cache" / "Cache_Data" / "f_000001", "https://a.example/seen");
  std::string members = R"("Default":{"name":"Person 1"})";
  for (int i = 1; i < names; ++i)
    members += ",\"Profile " + std::to_string(i) + R"(":{"name":"Person )" + std::to_string(i + 1) + "\"}";
  writeFile(userData / "Local State", R"({"profile":{"info_cache":{)" + members + "}}}");
}

// The median seconds of the preview of /web, and the lines of the last.
double previewSeconds(int names, std::size_t* lines) {
  tv::ScratchDrive drive;
  makeProfile(drive.root(), names);
  tv::StandinText text;
  tv::StandinRegistry registry;
  tv::CleanerHarness harness(registry, text);
  harness.ownFiles.mapDrive('C', drive.root());
  std::vector<double> seconds;
  for (int round = 0; round < kRounds; ++round) {
    *lines = 0;
    seconds.push_back(secondsFor([&] {
      tv::runCommandLine(harness.platform, tv::parseCommandLine({L"/preview", L"/web"}),
                         {[&](const std::wstring&) { ++*lines; }, [](const std::wstring&) {}});
    }));
  }
  return median(seconds);
}

}  // namespace

int main() {
  std::size_t oneLines = 0, manyLines = 0;
  const double one = previewSeconds(1, &oneLines);
  const double many = previewSeconds(kManyNames, &manyLines);
  std::printf("web profiles, /preview /web in one run, median of %d:\n", kRounds);
  std::printf("  Local State listing 1 profile: %.3f s (%zu lines)\n", one, oneLines);
  std::printf("  Local State listing %d profiles, 1 on disk: %.3f s (%zu lines)\n", kManyNames, many, manyLines);
  std::printf("  ratio %.2f\n", many / one);
  return oneLines == manyLines ? 0 : 1;
}
#endif

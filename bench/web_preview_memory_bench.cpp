// The preview of a Chromium History of about 1 GiB (long titles, as a
// profile of years grows), against the clean of the same file, on the
// stand-in. Each runs in a process of its own, so each peak memory is its
// own; the preview's memory is set against the file's size, and what it
// holds of the changes is told apart.
#ifdef _WIN32
#include <cstdio>

// The measurement needs fork, pipe and waitpid, so a Windows build prints this line and still
// reports success.
int main() {
  std::printf("web preview memory: measured on the stand-in only\n");
  return 0;
}
#else
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_timing.h"
#include "bench/process_memory.h"
#include "cleaners/cleaners.h"
#include "platform/preview/preview_databases.h"
#include "platform/standin/databases_standin.h"
#include "platform/standin/registry_standin.h"
#include "platform/standin/text_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/platform/standin_files_fixture.h"

namespace {

namespace fs = std::filesystem;
using tv::bench::mebibytes;

// The titles alone take 250,000 times 4,000 bytes, about 954 MiB; the addresses, their index and
// the visits come on top.
constexpr int kUrls = 250000;
constexpr int kTitleHexBytes = 2000;  // 4,000 characters a title

// One transaction holds all the inserts, so they are committed once. The address of row i is built
// from i and stays distinct: row 1 gets site1 and article 1, row 701 gets site1 again but article
// 701. Row 1 is the page main bookmarks, so a change to the address pattern must be made there
// too. Each page gets one visit, and the search, download and segment tables stay empty.
std::string historyScript() {
  return "PRAGMA journal_mode = TRUNCATE; BEGIN;"
         "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
         "CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR,"
         " visit_count INTEGER DEFAULT 0 NOT NULL, typed_count INTEGER DEFAULT 0 NOT NULL,"
         " last_visit_time INTEGER NOT NULL, hidden INTEGER DEFAULT 0 NOT NULL);"
         "CREATE INDEX urls_url_index ON urls (url);"
         "CREATE TABLE visits(id INTEGER PRIMARY KEY AUTOINCREMENT, url INTEGER NOT NULL, visit_time INTEGER NOT NULL,"
         " from_visit INTEGER, transition INTEGER DEFAULT 0 NOT NULL);"
         "CREATE TABLE keyword_search_terms(keyword_id INTEGER NOT NULL, url_id INTEGER NOT NULL,"
         " term LONGVARCHAR NOT NULL, normalized_term LONGVARCHAR NOT NULL);"
         "CREATE TABLE downloads(id INTEGER PRIMARY KEY, guid VARCHAR NOT NULL, target_path LONGVARCHAR NOT NULL,"
         " tab_url VARCHAR NOT NULL);"
         "CREATE TABLE downloads_url_chains(id INTEGER NOT NULL, chain_index INTEGER NOT NULL,"
         " url LONGVARCHAR NOT NULL, PRIMARY KEY (id, chain_index));"
         "CREATE TABLE segments(id INTEGER PRIMARY KEY, name VARCHAR, url_id INTEGER NON NULL);"
         "CREATE TABLE segment_usage(id INTEGER PRIMARY KEY, segment_id INTEGER NOT NULL, time_slot INTEGER NOT NULL,"
         " visit_count INTEGER DEFAULT 0 NOT NULL);"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
         std::to_string(kUrls) +
         ") INSERT INTO urls SELECT i, 'https://site' || (i % 700) || '.example.com/articles/' || i,"
         " hex(randomblob(" +
         std::to_string(kTitleHexBytes) +
         ")), 5, i % 3, 13340000000000000 + i, 0 FROM n;"
         "INSERT INTO visits(url, visit_time) SELECT id, 13340000000000000 + id FROM urls;"
         "COMMIT;";
}

// The child sends this through the pipe as raw bytes, so it must stay trivially copyable: a string
// member would arrive as a pointer into the child's memory. The memory figures are in bytes.
struct Measured {
  double seconds = 0;
  std::size_t peak = 0, baseline = 0, held = 0, lines = 0;
};

// The history clean or its preview of the profile on `drive`, in a child process.
Measured runInChild(const fs::path& drive, bool preview) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::exit(1);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    Measured measured;
    {
      tv::StandinText text;
      tv::StandinFiles files(text);
      tv::StandinRegistry registry;
      files.mapDrive('C', drive);
      tv::StandinDatabases real(files, text);
      tv::PreviewDatabases kept(real);
      // The cast gives both arms of the choice the common base type. The preview wrapper is built
      // for the clean too, but there the cleaner is handed the real databases directly.
      tv::Databases& databases = preview ? static_cast<tv::Databases&>(kept) : real;
      tv::CleanerHarness harness(registry, text, true, {.files = &files, .databases = &databases});
      // Read after the set-up and before the run, so that peak less baseline leaves out what the
      // process needed to start.
      measured.baseline = tv::bench::processMemory().workingSet;
      measured.seconds = tv::bench::secondsFor([&] { tv::WebHistory(harness.context); });
      measured.peak = tv::bench::processMemory().peakWorkingSet;
      measured.held = kept.bytesHeld();
      measured.lines = static_cast<std::size_t>(harness.status.listCount());
    }
    if (write(pipeEnds[1], &measured, sizeof measured) != static_cast<ssize_t>(sizeof measured)) _exit(1);
    // _exit, not exit: the child must not run the parent's exit handlers or flush output buffers
    // copied by fork.
    _exit(0);
  }
  // Without this close the parent would itself keep the pipe open for writing, and the read below
  // would wait forever if the child died without sending anything.
  close(pipeEnds[1]);
  Measured measured;
  // A failed fork ends up here as well: with no writer left the read returns 0, and the check
  // below stops the benchmark.
  const bool got = read(pipeEnds[0], &measured, sizeof measured) == static_cast<ssize_t>(sizeof measured);
  close(pipeEnds[0]);
  int status = 0;
  // Waiting here also keeps the two measurements apart, since the second child starts only after
  // the first has ended.
  waitpid(child, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the child process failed (status %d)\n", status);
    std::exit(1);
  }
  return measured;
}

}  // namespace

int main() {
  tv::ScratchDrive drive;
  const fs::path profile = drive.root() / "users" / "me" / "AppData" / "Local" / "Chromium" / "User Data" / "Default";
  fs::create_directories(profile);
  std::ofstream(profile / "Bookmarks")
      << R"({"roots":{"other":{"children":[{"type":"url","url":"https://site1.example.com/articles/1"}]}}})";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the shell reads it.
  std::ofstream(drive.root() / "make.sql") << historyScript();
  const std::string make = "sqlite3 -batch -bail '" + (profile / "History").string() + "' < '" +
                           (drive.root() / "make.sql").string() + "' > /dev/null";
  if (std::system(make.c_str()) != 0) {
    std::fprintf(stderr, "the sqlite3 shell could not make the History\n");
    return 1;
  }
  const auto size = fs::file_size(profile / "History");
  // The preview has to go first: both runs use the same profile, and the clean changes it.
  const Measured preview = runInChild(drive.root(), true);
  const Measured clean = runInChild(drive.root(), false);
  std::printf("web preview memory, a History of %.1f MiB (%d pages, 1 bookmarked):\n", mebibytes(size), kUrls);
  std::printf("  preview %.2f s, %zu lines, peak %.1f MiB (%.1f MiB before), changes held %.1f MiB\n", preview.seconds,
              preview.lines, mebibytes(preview.peak), mebibytes(preview.baseline), mebibytes(preview.held));
  std::printf("  clean   %.2f s, %zu lines, peak %.1f MiB (%.1f MiB before)\n", clean.seconds, clean.lines,
              mebibytes(clean.peak), mebibytes(clean.baseline));
  // With a peak of 180 MiB, 20 MiB before and a file of 1,000 MiB, this prints 16.0%.
  std::printf("  the preview's peak above its start is %.1f%% of the file's size\n",
              100.0 * static_cast<double>(preview.peak - preview.baseline) / static_cast<double>(size));
  return 0;
}
#endif

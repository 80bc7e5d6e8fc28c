// The history clean of a Chromium profile with 100,000 visits (20,000 pages,
// their search terms, downloads and segments, a few pages bookmarked) on the
// stand-in, against the sqlite3 shell running the same statements on an
// identical copy of the database, in the same run. Each side runs in a process
// of its own, so each peak memory is its own: the clean in a child of this
// program, the shell as itself. The cleaner's figures include finding the
// profile, reading its bookmarks, its checks of the files and of the schema,
// and its status lines (a sorted list, as in the window).
#ifdef _WIN32
#include <cstdio>

// The measurement below forks, execs and waits for child processes through POSIX calls, so the
// Windows build only says so and ends with success.
int main() {
  std::printf("web history: measured on the stand-in only (it compares with the sqlite3 shell)\n");
  return 0;
}
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "bench/process_memory.h"
#include "cleaners/cleaners.h"
#include "platform/standin/registry_standin.h"
#include "platform/standin/text_standin.h"
#include "platform/utf8_text.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/platform/standin_files_fixture.h"

namespace {

namespace fs = std::filesystem;
using tv::bench::mebibytes;
using tv::bench::median;

// Downloads 1 to 1000 take the page numbered seven times their own for the second link of their
// chain, up to page 7000. With fewer pages than that the lookup gives NULL, the NOT NULL column
// refuses it and the script stops.
constexpr int kUrls = 20000;
// Five visits per page, as the visit_count of 5 in each urls row says. The script spreads them by
// i * 7919 modulo the page count; 7919 shares no factor with 20,000, so each page gets exactly
// five.
constexpr int kVisits = 100000;
// At most kUrls: the pages are picked kUrls / kBookmarked apart, and a step of 0 would pick page 1
// every time.
constexpr int kBookmarked = 25;
// Each round cleans fresh copies of the same database.
constexpr int kRounds = 3;

// A History database as Chromium lays it out (the tables the clean reads and
// their indexes), filled by the shell itself.
std::string historyScript() {
  // The counts are spliced in between raw string pieces, so the row generators follow the
  // constants: "i < 20000" yields 1 to 20,000. Everything goes into one transaction, which spares
  // a commit per statement. Every fourth visit starts a new chain with from_visit 0, and the
  // others point at the visit before them. The first link of each download is an address that no
  // page has, so the clean meets addresses found only in the downloads.
  return R"(PRAGMA journal_mode = TRUNCATE;
BEGIN;
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR,
  visit_count INTEGER DEFAULT 0 NOT NULL, typed_count INTEGER DEFAULT 0 NOT NULL,
  last_visit_time INTEGER NOT NULL, hidden INTEGER DEFAULT 0 NOT NULL);
CREATE INDEX urls_url_index ON urls (url);
CREATE TABLE visits(id INTEGER PRIMARY KEY AUTOINCREMENT, url INTEGER NOT NULL, visit_time INTEGER NOT NULL,
  from_visit INTEGER, transition INTEGER DEFAULT 0 NOT NULL, segment_id INTEGER,
  visit_duration INTEGER DEFAULT 0 NOT NULL, incremented_omnibox_typed_score BOOLEAN DEFAULT FALSE NOT NULL,
  opener_visit INTEGER, originator_cache_guid TEXT, originator_visit_id INTEGER, originator_from_visit INTEGER,
  originator_opener_visit INTEGER, is_known_to_sync BOOLEAN DEFAULT FALSE NOT NULL,
  consider_for_ntp_most_visited BOOLEAN DEFAULT FALSE NOT NULL, external_referrer_url TEXT,
  visited_link_id INTEGER DEFAULT 0 NOT NULL, app_id TEXT);
CREATE INDEX visits_url_index ON visits (url);
CREATE INDEX visits_from_index ON visits (from_visit);
CREATE INDEX visits_time_index ON visits (visit_time);
CREATE INDEX visits_originator_id_index ON visits (originator_visit_id);
CREATE TABLE visit_source(id INTEGER PRIMARY KEY, source INTEGER NOT NULL);
CREATE TABLE keyword_search_terms(keyword_id INTEGER NOT NULL, url_id INTEGER NOT NULL,
  term LONGVARCHAR NOT NULL, normalized_term LONGVARCHAR NOT NULL);
CREATE INDEX keyword_search_terms_index1 ON keyword_search_terms (keyword_id, normalized_term);
CREATE INDEX keyword_search_terms_index2 ON keyword_search_terms (url_id);
CREATE INDEX keyword_search_terms_index3 ON keyword_search_terms (term);
CREATE TABLE downloads(id INTEGER PRIMARY KEY, guid VARCHAR NOT NULL, current_path LONGVARCHAR NOT NULL,
  target_path LONGVARCHAR NOT NULL, start_time INTEGER NOT NULL, received_bytes INTEGER NOT NULL,
  total_bytes INTEGER NOT NULL, state INTEGER NOT NULL, danger_type INTEGER NOT NULL,
  interrupt_reason INTEGER NOT NULL, end_time INTEGER NOT NULL, opened INTEGER NOT NULL,
  referrer VARCHAR NOT NULL, tab_url VARCHAR NOT NULL, mime_type VARCHAR(255) NOT NULL);
CREATE TABLE downloads_url_chains(id INTEGER NOT NULL, chain_index INTEGER NOT NULL, url LONGVARCHAR NOT NULL,
  PRIMARY KEY (id, chain_index));
CREATE TABLE segments(id INTEGER PRIMARY KEY, name VARCHAR, url_id INTEGER NON NULL);
CREATE INDEX segments_name ON segments (name);
CREATE INDEX segments_url_id ON segments (url_id);
CREATE TABLE segment_usage(id INTEGER PRIMARY KEY, segment_id INTEGER NOT NULL, time_slot INTEGER NOT NULL,
  visit_count INTEGER DEFAULT 0 NOT NULL);
CREATE INDEX segment_usage_time_slot_segment_id ON segment_usage (time_slot, segment_id);
CREATE INDEX segments_usage_seg_id ON segment_usage (segment_id);
INSERT INTO meta VALUES ('version', '70'), ('last_compatible_version', '16');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )" +
         std::to_string(kUrls) + R"()
INSERT INTO urls SELECT i, 'https://site' || (i % 700) || '.example.com/articles/' || i || '?ref=' || (i * 7919 % 100000),
  'Page ' || i || ' of site ' || (i % 700), 5, i % 3, 13340000000000000 + i * 1000, 0 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )" +
         std::to_string(kVisits) + R"()
INSERT INTO visits(id, url, visit_time, from_visit, transition, segment_id, visit_duration, visited_link_id)
  SELECT i, 1 + (i * 7919) % )" +
         std::to_string(kUrls) + R"(, 13340000000000000 + i * 977, CASE WHEN i % 4 = 0 THEN 0 ELSE i - 1 END,
  805306368 + i % 8, 1 + i % 2000, i % 60000000, i FROM n;
INSERT INTO visit_source SELECT id, 1 FROM visits WHERE id % 10 = 0;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
INSERT INTO keyword_search_terms SELECT 2, 1 + (i * 13) % )" +
         std::to_string(kUrls) + R"(, 'Search Words ' || i, 'search words ' || i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO downloads SELECT i, 'guid-' || i, 'C:\Users\me\Downloads\file' || i || '.zip',
  'C:\Users\me\Downloads\file' || i || '.zip', 13340000000000000 + i, 1000 * i, 1000 * i, 1, 0, 0,
  13340000000000100 + i, 0, 'https://site' || (i % 700) || '.example.com/', 'https://site' || (i % 700) || '.example.com/',
  'application/zip' FROM n;
INSERT INTO downloads_url_chains SELECT id, 0, 'https://cdn' || (id % 50) || '.example.net/file' || id || '.zip'
  FROM downloads;
INSERT INTO downloads_url_chains SELECT id, 1, (SELECT url FROM urls WHERE urls.id = downloads.id * 7) FROM downloads;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO segments SELECT i, 'http://site' || (i % 700) || '.example.com/', i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
INSERT INTO segment_usage SELECT i, 1 + i % 2000, 13340000000000000 + (i / 2000) * 86400000000, 1 + i % 5 FROM n;
COMMIT;
)";
}

// The address of page `id`, as the script makes it.
std::string urlOf(int id) {
  // Must stay equal, character for character, to the expression in the INSERT INTO urls of
  // historyScript; otherwise the bookmarks match no row and no page is kept. Page 801, for
  // example, gets site 101 (801 % 700) and ref 43119 (6,343,119 % 100,000). The product is widened
  // because an int would overflow from about id 271,000.
  return "https://site" + std::to_string(id % 700) + ".example.com/articles/" + std::to_string(id) +
         "?ref=" + std::to_string(static_cast<long long>(id) * 7919 % 100000);
}

std::vector<std::string> bookmarkedUrls() {
  std::vector<std::string> urls;
  // With 20,000 pages and 25 bookmarks the step is 800: pages 1, 801, 1601 and so on to 19,201,
  // all of which exist.
  for (int i = 0; i < kBookmarked; ++i) urls.push_back(urlOf(1 + i * (kUrls / kBookmarked)));
  return urls;
}

std::string bookmarksFile(const std::vector<std::string>& urls) {
  std::string children;
  // Ids start at 5, clear of the folders' ids 1 and 2. The addresses go in unescaped, which holds
  // as long as urlOf makes none with a quote or a backslash.
  for (std::size_t i = 0; i < urls.size(); ++i)
    children += std::string(i ? "," : "") + R"({"id":")" + std::to_string(i + 5) +
                R"(","name":"Page","type":"url","url":")" + urls[i] + "\"}";
  return R"({"checksum":"","roots":{"bookmark_bar":{"children":[)" + children +
         R"(],"id":"1","name":"Bookmarks bar","type":"folder"},"other":{"children":[],"id":"2","name":"Other bookmarks","type":"folder"}},"version":1})";
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  // A quote inside an SQL literal is written twice: it's becomes 'it''s'.
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// What the clean runs on History (web_history.cpp's plan, as cleanDatabase
// runs it: its settings, the check, the kept addresses, the lines, the steps
// whose tables are there, each counted first, then VACUUM and the log's
// checkpoint), for the shell.
std::string cleanScript(const std::vector<std::string>& kept) {
  // The settings come before BEGIN because SQLite ignores a change of foreign_keys inside a
  // transaction.
  std::string sql =
      "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_size_limit = 0; PRAGMA temp_store = MEMORY; "
      "PRAGMA mmap_size = 0; PRAGMA secure_delete = ON; PRAGMA foreign_keys = OFF;\n"
      "BEGIN EXCLUSIVE;\n"
      "PRAGMA quick_check(1);\n"
      "CREATE TEMP TABLE kept(text TEXT PRIMARY KEY);\n";
  // OR IGNORE lets an address bookmarked twice pass; a plain INSERT would break the primary key,
  // and under -bail the shell would stop there.
  for (const std::string& url : kept) sql += "INSERT OR IGNORE INTO temp.kept(text) VALUES (" + quoted(url) + ");\n";
  // These two queries have to run before the deletes, which remove the rows they list. The second
  // skips addresses that are also pages, so none is listed twice: here 19,975 pages, then the
  // 1,000 first links of the downloads.
  sql +=
      "SELECT url FROM main.urls WHERE url NOT IN (SELECT text FROM temp.kept) ORDER BY id;\n"
      "SELECT DISTINCT url FROM main.downloads_url_chains WHERE url NOT IN (SELECT url FROM main.urls) "
      "AND url NOT IN (SELECT text FROM temp.kept);\n";
  // Each change counted first, as the clean holds each to its count.
  for (const char* table : {"visits", "keyword_search_terms", "downloads", "downloads_url_chains", "segment_usage",
                            "segments", "visit_source"})
    sql += std::string("SELECT count(*) FROM main.\"") + table + "\";\nDELETE FROM main.\"" + table + "\";\n";
  // The bookmarked pages stay as rows but lose their counts and last visit time: 25 of the 20,000
  // here. VACUUM follows COMMIT because SQLite refuses it inside a transaction. The checkpoint
  // does nothing on a database that is not in WAL mode.
  sql +=
      "SELECT count(*) FROM main.urls WHERE url NOT IN (SELECT text FROM temp.kept);\n"
      "DELETE FROM main.urls WHERE url NOT IN (SELECT text FROM temp.kept);\n"
      "SELECT count(*) FROM main.urls;\n"
      "UPDATE OR ABORT main.urls SET visit_count = 0, typed_count = 0, last_visit_time = 0;\n"
      "DROP TABLE temp.kept;\n"
      "COMMIT;\n"
      "VACUUM;\n"
      "PRAGMA wal_checkpoint(TRUNCATE);\n";
  return sql;
}

// Runs `sqlite3 DATABASE` with standard input from `script` and its output to
// `output`; its wall-clock seconds and peak resident memory (bytes).
struct Measured {
  // Wall-clock time from before the fork until the shell has been waited for, so its start and
  // exit count too.
  double seconds = 0;
  std::size_t peak = 0;
};

// A failed shell ends the whole benchmark, so a caller that gets a result knows the script ran to
// its end.
Measured runShell(const fs::path& database, const fs::path& script, const char* output) {
  Measured measured;
  pid_t child = -1;
  measured.seconds = tv::bench::secondsFor([&] {
    child = fork();
    if (child == 0) {
      // Redirected in the child, so the parent keeps its own streams. freopen flushes what the
      // child inherited in stdout, so text still buffered in the parent would come out twice; main
      // prints only after its last run.
      if (!std::freopen(script.c_str(), "r", stdin) || !std::freopen(output, "w", stdout)) _exit(127);
      // With -bail the shell stops at the first failing statement and exits with an error, which
      // the parent checks below.
      execlp("sqlite3", "sqlite3", "-batch", "-bail", database.c_str(), static_cast<char*>(nullptr));
      // Reached only when the shell could not be started; 127 then fails the check of the exit
      // status.
      _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 gives the usage of this child alone, where getrusage for children would give the
    // largest of all those waited for so far.
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "sqlite3 failed on %s (status %d)\n", database.c_str(), status);
      std::exit(1);
    }
    // Linux counts ru_maxrss in KiB: 2048 becomes 2,097,152 bytes.
    measured.peak = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
  });
  return measured;
}

// The history clean of the stand-in profile on `drive`, in a child process:
// its seconds, its peak resident memory and its status lines' count.
struct Cleaned {
  // The struct crosses a pipe as raw bytes, so its fields must stay plain values; a string or a
  // pointer would refer to the child's memory.
  double seconds = 0;
  std::size_t peak = 0;
  std::size_t baseline = 0;  // the child's resident memory before the clean
  std::size_t lines = 0;
};

// The stand-in's databases, naming on standard error each one a clean leaves.
class NamingDatabases : public tv::StandinDatabases {
 public:
  using StandinDatabases::StandinDatabases;
  // A skipped database would make the clean look fast. The name goes to standard error, which is
  // unbuffered, so it is not lost when the child ends with _exit.
  void leftAlone(const std::wstring& item) override {
    std::fprintf(stderr, "left alone: %s\n", tv::Utf8FromWide(item).c_str());
  }
};

Cleaned runCleaner(const fs::path& drive) {
  // Opened before the fork, so that both processes hold both ends; each then closes the one it
  // does not use.
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::exit(1);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    Cleaned cleaned;
    {
      // The inner block destroys these objects before _exit, which runs no destructors. Each is
      // built after the ones it is given and destroyed before them.
      tv::StandinText text;
      tv::StandinFiles files(text);
      tv::StandinRegistry registry;
      // The scratch directory stands as drive C, so the clean finds the profile that main laid out
      // under users/me.
      files.mapDrive('C', drive);
      NamingDatabases databases(files, text);
      tv::CleanerHarness harness(registry, text, true, {.files = &files, .databases = &databases});
      cleaned.baseline = tv::bench::processMemory().workingSet;
      // Only the clean is timed; the fork and the building of the harness stay outside, unlike the
      // shell's start in runShell.
      cleaned.seconds = tv::bench::secondsFor([&] { tv::WebHistory(harness.context); });
      cleaned.peak = tv::bench::processMemory().peakWorkingSet;
      cleaned.lines = static_cast<std::size_t>(harness.status.listCount());
    }
    if (write(pipeEnds[1], &cleaned, sizeof cleaned) != static_cast<ssize_t>(sizeof cleaned)) _exit(1);
    // Not exit, which would flush stdio buffers copied from the parent and run its exit handlers
    // in the child.
    _exit(0);
  }
  // Needed for the read below to end: while the parent held a write end of its own, a child that
  // died without writing would leave it waiting forever.
  close(pipeEnds[1]);
  Cleaned cleaned;
  // A child that dies early gives end of file, so a short count, and is reported below after it
  // has been reaped.
  const bool got = read(pipeEnds[0], &cleaned, sizeof cleaned) == static_cast<ssize_t>(sizeof cleaned);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the clean's process failed (status %d)\n", status);
    std::exit(1);
  }
  return cleaned;
}

std::string readFile(const fs::path& path) {
  // A file that cannot be opened reads as an empty string, with no error.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The database's rows, as the shell dumps them: the same for two databases
// that hold the same.
std::string dumpOf(const fs::path& database, const fs::path& scratch) {
  const fs::path script = scratch / "dump.sql", output = scratch / "dump.txt";
  // The temporary stream closes at the end of the statement, so the script is on disk before the
  // shell opens it.
  std::ofstream(script) << ".dump\n";
  runShell(database, script, output.c_str());
  // Read back at once, since the next call overwrites the same two scratch files.
  return readFile(output);
}

}  // namespace

int main() {
  tv::ScratchDrive drive;
  const fs::path profile = drive.root() / "users" / "me" / "AppData" / "Local" / "Chromium" / "User Data" / "Default";
  const fs::path reference = drive.root() / "reference";
  const fs::path made = drive.root() / "made";
  fs::create_directories(profile);
  fs::create_directories(reference);
  fs::create_directories(made);

  const std::vector<std::string> kept = bookmarkedUrls();
  std::ofstream(profile / "Bookmarks") << bookmarksFile(kept);
  std::ofstream(made / "make.sql") << historyScript();
  std::ofstream(made / "clean.sql") << cleanScript(kept);
  // Made once and then only copied, so every round and both sides start from identical bytes.
  runShell(made / "History", made / "make.sql", "/dev/null");
  const auto size = fs::file_size(made / "History");

  std::vector<double> cleanerSeconds, shellSeconds;
  std::size_t cleanerPeak = 0, cleanerBaseline = 0, shellPeak = 0, lines = 0;
  bool same = true;
  for (int round = 0; round < kRounds; ++round) {
    // The clean empties its copy, so both are replaced before each round.
    fs::copy_file(made / "History", profile / "History", fs::copy_options::overwrite_existing);
    fs::copy_file(made / "History", reference / "History", fs::copy_options::overwrite_existing);
    const Cleaned cleaned = runCleaner(drive.root());
    const Measured shell = runShell(reference / "History", made / "clean.sql", "/dev/null");
    cleanerSeconds.push_back(cleaned.seconds);
    shellSeconds.push_back(shell.seconds);
    // Peaks keep the largest of all rounds, while the times are reduced to their medians.
    cleanerPeak = std::max(cleanerPeak, cleaned.peak);
    cleanerBaseline = std::max(cleanerBaseline, cleaned.baseline);
    shellPeak = std::max(shellPeak, shell.peak);
    lines = cleaned.lines;
    // Compared outside the timed parts and for the first round only. The two dumps share their
    // scratch files but never overlap: each call returns its text before the other starts.
    if (round == 0) same = dumpOf(profile / "History", made) == dumpOf(reference / "History", made);
  }
  const double cleaner = median(cleanerSeconds), shell = median(shellSeconds);
  std::printf("web history, %d visits of %d pages (%d bookmarked), History %.1f MiB, median of %d:\n", kVisits, kUrls,
              kBookmarked, mebibytes(size), kRounds);
  std::printf("  WebHistory %.3f s (%zu lines), peak %.1f MiB (%.1f MiB before the clean)\n", cleaner, lines,
              mebibytes(cleanerPeak), mebibytes(cleanerBaseline));
  std::printf("  sqlite3 shell, same statements on a copy: %.3f s, peak %.1f MiB\n", shell, mebibytes(shellPeak));
  // The ratio of the two medians: 0.6 s against 0.5 s gives 1.20.
  std::printf("  ratio %.2f (goal <= 1.5); databases afterwards %s\n", cleaner / shell,
              same ? "hold the same rows" : "DIFFER");
  // A missed goal or differing rows are only printed; the exit status is 1 only when a step itself
  // fails.
  return 0;
}
#endif

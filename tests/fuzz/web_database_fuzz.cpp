// Today's browsers' cleaners over any database file: the input's bytes are
// placed as one database of a Chromium or a Firefox profile on drive C:, with
// a Bookmarks file and a journal or write-ahead log beside it when the input
// brings them, and the cleaner that reads that database runs twice: first
// through the preview (every change to a database kept aside in memory), then
// for real.
//
// Input: a byte of choices (see Choice: the low three bits pick the database
// and its cleaner, see kSlots); when the choices ask, a Bookmarks file and a
// side file, each a two-byte length (little-endian) and that many bytes; then
// the database, the rest of the input. tests/fuzz/web_database_seeds.sh makes
// the seeds.
//
// What must hold: the preview changes nothing on the drive and writes the
// lines the clean writes, leaving the same databases alone (its reasons may
// differ); the clean leaves
// no handle open; a database the clean left alone (but one erased and not yet
// overwritten) is byte for byte as it was, unless a journal beside it was
// rolled back into it. And nothing crashes, leaks or hangs.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cleaners/cleaners.h"
#include "platform/preview/preview_platform.h"
#include "platform/standin/databases_standin.h"
#include "platform/standin/registry_standin.h"
#include "platform/standin/text_standin.h"
#include "platform/utf8_text.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/fuzz/fuzz_input.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using fuzz::escaped;

enum Choice : std::uint8_t {
  kSlotBits = 0x07,
  kBookmarks = 0x08,  // a Bookmarks file follows (Chromium's profiles read it)
  kSideFile = 0x10,   // a side file follows
  kSideIsLog = 0x20,  // the side file is the write-ahead log ("-wal"), not the journal ("-journal")
};

enum class Family { Chromium, Firefox };

struct Slot {
  Family family;
  const char* file;
  void (*cleaner)(CleanerContext&);
};

const Slot kSlots[8] = {
    {Family::Chromium, "History", WebHistory},       {Family::Chromium, "Favicons", WebHistory},
    {Family::Chromium, "Cookies", WebCookies},       {Family::Chromium, "Web Data", WebForms},
    {Family::Firefox, "places.sqlite", WebHistory},  {Family::Firefox, "favicons.sqlite", WebHistory},
    {Family::Firefox, "cookies.sqlite", WebCookies}, {Family::Firefox, "formhistory.sqlite", WebForms},
};

// The profiles' folders on the drive (the stand-in's shell folders of a fresh profile).
const char* const kChromiumProfile = "users/me/AppData/Local/Chromium/User Data/Default";
const char* const kFirefoxRoot = "users/me/AppData/Roaming/Mozilla/Firefox";
const char* const kFirefoxProfile = "users/me/AppData/Roaming/Mozilla/Firefox/Profiles/fuzz.default";

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A Firefox history any clean of it accepts, so that its icons are cleaned
// next: one page bookmarked, one visited. Made once, with SQLite itself.
const std::string& validPlaces(const fs::path& folder) {
  static const std::string bytes = [&] {
    const fs::path path = folder / "valid-places.sqlite";
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA page_size = 512;"
                 "CREATE TABLE moz_origins(id INTEGER PRIMARY KEY, prefix TEXT, host TEXT, frecency INTEGER);"
                 "CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR,"
                 " visit_count INTEGER DEFAULT 0, typed INTEGER DEFAULT 0, last_visit_date INTEGER,"
                 " origin_id INTEGER, recalc_frecency INTEGER DEFAULT 0);"
                 "CREATE TABLE moz_bookmarks(id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL);"
                 "CREATE TABLE moz_historyvisits(id INTEGER PRIMARY KEY, from_visit INTEGER, place_id INTEGER,"
                 " visit_date INTEGER, visit_type INTEGER);"
                 "CREATE TABLE moz_inputhistory(place_id INTEGER NOT NULL, input LONGVARCHAR NOT NULL,"
                 " use_count INTEGER, PRIMARY KEY (place_id, input));"
                 "INSERT INTO moz_origins VALUES (1, 'https://', 'example.org', 1);"
                 "INSERT INTO moz_places VALUES (1, 'https://example.org/kept', 'kept', 2, 0, 5, 1, 0),"
                 " (2, 'https://example.org/visited', 'visited', 1, 1, 6, 1, 0);"
                 "INSERT INTO moz_bookmarks VALUES (1, 1, 1);"
                 "INSERT INTO moz_historyvisits VALUES (1, 0, 2, 6, 1);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string made = readFile(path);
    std::error_code error;
    fs::remove(path, error);
    return made;
  }();
  return bytes;
}

// The drive, made once per process and emptied for each input.
const fs::path& driveRoot() {
  static const fs::path root = [] {
    const fs::path base = fs::temp_directory_path() / ("tolvane-fuzz-web-database-" + std::to_string(getpid()));
    fs::create_directories(base);
    std::atexit([] {
      std::error_code error;
      fs::remove_all(fs::temp_directory_path() / ("tolvane-fuzz-web-database-" + std::to_string(getpid())), error);
    });
    return base;
  }();
  return root;
}

// Every file below `root`, with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const std::string relative = it->path().lexically_relative(root).string();
    files[relative] = it->is_regular_file(error) ? readFile(it->path()) : std::string("(folder)");
  }
  return files;
}

std::string describe(const std::map<std::string, std::string>& before,
                     const std::map<std::string, std::string>& after) {
  std::string out;
  for (const auto& [path, bytes] : before) {
    const auto now = after.find(path);
    if (now == after.end())
      out += "gone: " + escaped(path) + "\n";
    else if (now->second != bytes)
      out += "changed: " + escaped(path) + " (" + std::to_string(bytes.size()) + " -> " +
             std::to_string(now->second.size()) + " bytes)\n";
  }
  for (const auto& [path, bytes] : after)
    if (!before.count(path)) out += "new: " + escaped(path) + "\n";
  return out;
}

std::string joined(const std::vector<std::wstring>& lines) {
  std::string out;
  for (const std::wstring& line : lines) out += "  " + escaped(line) + "\n";
  return out;
}

// The databases named in items left alone ("C:\\...\\History (why)"), without the reasons.
std::vector<std::wstring> itemsNamed(const std::vector<std::wstring>& items) {
  std::vector<std::wstring> named;
  for (const std::wstring& item : items) named.push_back(item.substr(0, item.find(L" (")));
  return named;
}

// The stand-in's databases, with the items a clean left alone written down.
class RecordingDatabases : public StandinDatabases {
 public:
  using StandinDatabases::StandinDatabases;
  void leftAlone(const std::wstring& item) override { items.push_back(item); }
  std::vector<std::wstring> items;
};

void checkOne(fuzz::FuzzInput& in) {
  const std::uint8_t choices = in.byte();
  const Slot& slot = kSlots[choices & kSlotBits];
  std::string bookmarks, side;
  const bool hasBookmarks = choices & kBookmarks, hasSide = choices & kSideFile;
  if (hasBookmarks) bookmarks = in.bytes(in.number(2));
  if (hasSide) side = in.bytes(in.number(2));
  const std::string database = in.rest();

  const fs::path& root = driveRoot();
  std::error_code error;
  fs::remove_all(root / "users", error);
  const fs::path profile = root / (slot.family == Family::Chromium ? kChromiumProfile : kFirefoxProfile);
  fs::create_directories(profile);
  if (slot.family == Family::Firefox) {
    writeFile(root / kFirefoxRoot / "profiles.ini",
              "[Profile0]\r\nName=default\r\nIsRelative=1\r\n"
              "Path=Profiles/fuzz.default\r\n");
    if (slot.file == std::string("favicons.sqlite")) writeFile(profile / "places.sqlite", validPlaces(root));
  }
  if (hasBookmarks && slot.family == Family::Chromium) writeFile(profile / "Bookmarks", bookmarks);
  const fs::path databasePath = profile / slot.file;
  writeFile(databasePath, database);
  const fs::path sidePath = profile / (std::string(slot.file) + ((choices & kSideIsLog) ? "-wal" : "-journal"));
  if (hasSide) writeFile(sidePath, side);
  const std::map<std::string, std::string> before = snapshot(root);

  StandinText text;
  StandinFiles files(text);
  StandinRegistry registry;
  files.mapDrive('C', root);
  RecordingDatabases databases(files, text);
  CleanerHarness real(registry, text, false, {.files = &files, .databases = &databases});

  std::vector<std::wstring> previewLines, previewLeft;
  {
    PreviewPlatform preview(real.platform);
    CleanerHarness previewed(preview.registry, preview.text, false,
                             {.files = &preview.files,
                              .kernel = &preview.kernel,
                              .urlCache = &preview.urlCache,
                              .urlHistory = &preview.urlHistory,
                              .databases = &preview.databases});
    slot.cleaner(previewed.context);
    previewLines = previewed.lines();
  }
  previewLeft = std::move(databases.items);
  databases.items.clear();
  const std::string detail = std::string("database ") + slot.file + ", " + std::to_string(database.size()) + " bytes" +
                             (hasBookmarks ? ", with Bookmarks" : "") +
                             (hasSide ? ", with " + sidePath.filename().string() : std::string()) + "\n";
  const std::map<std::string, std::string> afterPreview = snapshot(root);
  FUZZ_CHECK(afterPreview == before, "the preview changed the drive:\n" + describe(before, afterPreview) + detail);
  FUZZ_CHECK(files.openHandleCount() == 0, "the preview left a handle open\n" + detail);

  slot.cleaner(real.context);
  const std::vector<std::wstring> cleanLines = real.lines();
  FUZZ_CHECK(files.openHandleCount() == 0, "the clean left a handle open\n" + detail);
  FUZZ_CHECK(previewLines == cleanLines, "the preview's lines differ from the clean's\npreview:\n" +
                                             joined(previewLines) + "clean:\n" + joined(cleanLines) +
                                             "left alone by the preview:\n" + joined(previewLeft) +
                                             "left alone by the clean:\n" + joined(databases.items) + detail);
  // The same databases are left alone; the reasons may differ (an empty file
  // is "damaged" to one and cannot be opened by the other).
  FUZZ_CHECK(itemsNamed(previewLeft) == itemsNamed(databases.items),
             "the preview and the clean left different databases alone\npreview:\n" + joined(previewLeft) + "clean:\n" +
                 joined(databases.items) + detail);

  // A database left alone is as it was, unless SQLite rolled a journal back into it.
  const std::wstring itemPrefix = L"C:\\" + WideFromUtf8((profile / slot.file).lexically_relative(root).string());
  bool leftWhole = false;
  for (const std::wstring& item : databases.items) {
    std::wstring windows = itemPrefix;
    for (wchar_t& c : windows)
      if (c == L'/') c = L'\\';
    if (item.starts_with(windows + L" (") && item.find(L"not yet overwritten") == std::wstring::npos) leftWhole = true;
  }
  if (leftWhole && !hasSide) {
    const std::string now = readFile(databasePath);
    FUZZ_CHECK(now == database, "a database left alone was changed (" + std::to_string(database.size()) + " -> " +
                                    std::to_string(now.size()) + " bytes)\nleft alone:\n" + joined(databases.items) +
                                    detail);
  }
}

}  // namespace
}  // namespace tv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tv::fuzz::FuzzInput in(data, size);
  tv::checkOne(in);
  return 0;
}

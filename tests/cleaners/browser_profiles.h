// Small browser profiles on a stand-in drive: databases made with the
// browsers' own tables (as far as the cleaners read them), the files beside
// them, and a look at every byte afterwards.
#pragma once
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tv {

// A browser that runs: another program holding the database at `file` open
// after running `sql` in it (a transaction left open holds its lock), until
// this goes. On a POSIX host it is another process, as a browser is: there a
// process's own locks vanish whenever any of its descriptors of the file
// closes, so a holder in the test's process would not hold for long.
class HeldDatabase {
 public:
  HeldDatabase(const std::filesystem::path& file, const std::string& sql) { hold(file, sql); }
  ~HeldDatabase() { release(); }
  HeldDatabase(const HeldDatabase&) = delete;
  HeldDatabase& operator=(const HeldDatabase&) = delete;

  void release() {
#ifdef _WIN32
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
#else
    if (child_ > 0) {
      const char go = 'x';
      if (write(release_, &go, 1) != 1) ADD_FAILURE() << "the holder did not hear";
      close(release_);
      int status = 0;
      waitpid(child_, &status, 0);
      child_ = -1;
    }
#endif
  }

 private:
  void hold(const std::filesystem::path& file, const std::string& sql) {
#ifdef _WIN32
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db_), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
#else
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      sqlite3* db = nullptr;
      char held = sqlite3_open(file.string().c_str(), &db) == SQLITE_OK &&
                          sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK
                      ? 'y'
                      : 'n';
      if (write(ready[1], &held, 1) != 1) _exit(1);
      char go;
      if (read(done[0], &go, 1) != 1) _exit(1);
      _exit(0);  // the locks go with the process
    }
    close(ready[1]);
    close(done[0]);
    release_ = done[1];
    char held = 'n';
    EXPECT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, 'y') << sql;
#endif
  }

#ifdef _WIN32
  sqlite3* db_ = nullptr;
#else
  pid_t child_ = -1;
  int release_ = -1;
#endif
};

// Runs `sql` in the database at `file` (made if missing).
inline void inDatabase(const std::filesystem::path& file, const std::string& sql) {
  std::filesystem::create_directories(file.parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << "\n" << sql;
  sqlite3_free(error);
  sqlite3_close(db);
}

// The first column of every row `sql` gives, as text.
inline std::vector<std::string> rowsIn(const std::filesystem::path& file, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    ADD_FAILURE() << "cannot open " << file;
    return rows;
  }
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
  while (statement && sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    rows.emplace_back(text ? text : "");
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

inline std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// Every file below `folder` that holds `text`, in its bytes.
inline std::vector<std::string> filesHolding(const std::filesystem::path& folder, const std::string& text) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && !entry.is_symlink() && bytesOf(entry.path()).find(text) != std::string::npos)
      found.push_back(entry.path().lexically_relative(folder).string());
  return found;
}

// Chromium's History as far as the cleaner reads it: visited addresses and
// visits, search terms, downloads, segments.
inline const char* kChromiumHistorySchema =
    "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
    "CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR,"
    " visit_count INTEGER DEFAULT 0 NOT NULL, typed_count INTEGER DEFAULT 0 NOT NULL,"
    " last_visit_time INTEGER NOT NULL, hidden INTEGER DEFAULT 0 NOT NULL);"
    "CREATE INDEX urls_url_index ON urls (url);"
    "CREATE TABLE visits(id INTEGER PRIMARY KEY AUTOINCREMENT, url INTEGER NOT NULL, visit_time INTEGER NOT NULL,"
    " from_visit INTEGER, transition INTEGER DEFAULT 0 NOT NULL);"
    "CREATE TABLE keyword_search_terms(keyword_id INTEGER NOT NULL, url_id INTEGER NOT NULL, term LONGVARCHAR NOT NULL,"
    " normalized_term LONGVARCHAR NOT NULL);"
    "CREATE TABLE downloads(id INTEGER PRIMARY KEY, guid VARCHAR NOT NULL, target_path LONGVARCHAR NOT NULL,"
    " tab_url VARCHAR NOT NULL);"
    "CREATE TABLE downloads_url_chains(id INTEGER NOT NULL, chain_index INTEGER NOT NULL, url LONGVARCHAR NOT NULL,"
    " PRIMARY KEY (id, chain_index));"
    "CREATE TABLE segments(id INTEGER PRIMARY KEY, name VARCHAR, url_id INTEGER NON NULL);"
    "CREATE TABLE segment_usage(id INTEGER PRIMARY KEY, segment_id INTEGER NOT NULL, time_slot INTEGER NOT NULL,"
    " visit_count INTEGER DEFAULT 0 NOT NULL);";

// Firefox's places.sqlite as far as the cleaner reads it.
inline const char* kFirefoxPlacesSchema =
    "CREATE TABLE moz_origins(id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL,"
    " frecency INTEGER NOT NULL);"
    "CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR,"
    " visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL,"
    " frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER, guid TEXT, url_hash INTEGER DEFAULT 0 NOT NULL,"
    " origin_id INTEGER REFERENCES moz_origins(id), recalc_frecency INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE moz_historyvisits(id INTEGER PRIMARY KEY, from_visit INTEGER, place_id INTEGER, visit_date INTEGER,"
    " visit_type INTEGER);"
    "CREATE TABLE moz_inputhistory(place_id INTEGER NOT NULL, input LONGVARCHAR NOT NULL, use_count INTEGER,"
    " PRIMARY KEY (place_id, input));"
    "CREATE TABLE moz_bookmarks(id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER,"
    " position INTEGER, title LONGVARCHAR, guid TEXT);"
    "CREATE TABLE moz_annos(id INTEGER PRIMARY KEY, place_id INTEGER NOT NULL, anno_attribute_id INTEGER,"
    " content LONGVARCHAR);"
    "CREATE TABLE moz_places_metadata(id INTEGER PRIMARY KEY, place_id INTEGER NOT NULL, referrer_place_id INTEGER);";

}  // namespace tv

#include "cleaners/web_database.h"

#include <sqlite3.h>

#include <memory>
#include <optional>

#include "cleaners/status_list.h"
#include "platform/ascii_case.h"
#include "platform/utf8_text.h"

namespace tv {
namespace {

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

Statement prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return Statement(statement);
}

bool run(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Every row's first column as text; nothing when the query fails.
std::optional<std::vector<std::string>> rowsOf(sqlite3* db, const std::string& sql) {
  Statement statement = prepare(db, sql);
  if (!statement) return std::nullopt;
  std::vector<std::string> rows;
  int step;
  while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    if (text) rows.emplace_back(text, static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), 0)));
  }
  if (step != SQLITE_DONE) return std::nullopt;
  return rows;
}

// The table is an ordinary table of the main database with every column named.
bool hasTable(sqlite3* db, const TableUse& use) {
  Statement table = prepare(db, "SELECT 1 FROM main.sqlite_schema WHERE type = 'table' AND name = ?1");
  if (!table) return false;
  sqlite3_bind_text(table.get(), 1, use.table.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(table.get()) != SQLITE_ROW) return false;
  Statement column = prepare(db, "SELECT 1 FROM pragma_table_info(?1, 'main') WHERE name = ?2");
  if (!column) return false;
  for (const std::string& name : use.columns) {
    sqlite3_reset(column.get());
    sqlite3_bind_text(column.get(), 1, use.table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(column.get(), 2, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(column.get()) != SQLITE_ROW) return false;
  }
  return true;
}

bool hasTables(sqlite3* db, const DatabaseStep& step) {
  for (const TableUse& use : step.uses)
    if (!hasTable(db, use)) return false;
  return true;
}

// VACUUM makes every table and index the file stores again from the text
// its schema keeps. One this SQLite cannot make (a collation or function it
// does not have) would stop the clean after its erase, in the clean only:
// each is first made in an empty database in memory, as VACUUM makes it
// (the first statement of a text beginning "CRE"; SQLite's own tables aside).
bool rebuildable(sqlite3* db) {
  const std::optional<std::vector<std::string>> schema =
      rowsOf(db,
             "SELECT sql FROM main.sqlite_schema WHERE type IN ('table', 'index') AND sql IS NOT NULL "
             "AND coalesce(rootpage, 1) > 0 AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type = 'index'");
  if (!schema) return false;
  sqlite3* opened = nullptr;
  const int result = sqlite3_open_v2(":memory:", &opened, SQLITE_OPEN_READWRITE, nullptr);
  Database rehearsal(opened);
  if (result != SQLITE_OK) return false;
  for (const std::string& sql : *schema) {
    if (!sql.starts_with("CRE")) return false;
    Statement statement = prepare(rehearsal.get(), sql);
    if (!statement || sqlite3_step(statement.get()) != SQLITE_DONE) return false;
  }
  return true;
}

// The statement that counts the rows a plan's statement means to change:
// "DELETE FROM t WHERE c" and "UPDATE OR ABORT t SET ... WHERE c" count
// "FROM t WHERE c". Empty for a statement of another form.
std::string countOf(const std::string& sql) {
  constexpr std::string_view kDelete = "DELETE FROM ", kUpdate = "UPDATE OR ABORT ";
  if (sql.starts_with(kDelete)) return "SELECT count(*) FROM " + sql.substr(kDelete.size());
  if (!sql.starts_with(kUpdate)) return {};
  const std::size_t tableEnd = sql.find(' ', kUpdate.size());
  if (tableEnd == std::string::npos) return {};
  std::string count = "SELECT count(*) FROM " + sql.substr(kUpdate.size(), tableEnd - kUpdate.size());
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = tableEnd; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (depth == 0 && sql.compare(i, 7, " WHERE ") == 0) return count + sql.substr(i);
  }
  return count;
}

// A plan's UPDATE runs with its own conflict algorithm, ABORT, whatever the
// table's constraints say (a stored "ON CONFLICT REPLACE" would delete rows).
std::string withOwnConflictAlgorithm(const std::string& sql) {
  constexpr std::string_view kUpdate = "UPDATE ";
  if (sql.starts_with(kUpdate) && !sql.starts_with("UPDATE OR "))
    return "UPDATE OR ABORT " + sql.substr(kUpdate.size());
  return sql;
}

class DatabaseClean {
 public:
  DatabaseClean(CleanerContext& context, const std::wstring& browser, const ComposedFolder& folder,
                const DatabasePlan& plan)
      : context_(context), browser_(browser), folder_(folder), plan_(plan) {}

  DatabaseResult run() {
    Platform& platform = context_.platform;
    DirEntry entry;
    const std::wstring path = folder_.path + L"\\" + plan_.file;
    if (!platform.files.FindFirstFileA(platform.text.ToAnsi(path), &entry)) return {};
    path_ = path;
    // The file by its own name, as its folder stores it: SQLite's journal and
    // log are named after it.
    const std::wstring stored = platform.text.FromAnsi(entry.name);
    if (!isPlainName(stored) || lowerAscii(stored) != lowerAscii(plan_.file))
      return leave(L"not a plain file of its profile");
    const DatabasePlace place{folder_.path, folder_.final, stored};
    path_ = place.path();

    sqlite3* opened = nullptr;
    const int openResult = platform.databases.openToChange(place, &opened);
    Database db(opened);
    if (isBusy(openResult)) return inUse();
    if ((openResult & 0xFF) == SQLITE_AUTH) return leave(L"not a plain file of its profile");
    if ((openResult & 0xFF) == SQLITE_READONLY) return leave(L"read-only: cannot be changed");
    if (openResult != SQLITE_OK) return leave(L"cannot be opened");
    int aside = 0;
    sqlite3_file_control(db.get(), "main", kFileControlChangesAside, &aside);
    // Held alone from the first read on (the open took the exclusive locking
    // mode): a browser that runs holds it too. The journal is cut to nothing
    // when each transaction ends, never kept with the pages it saved. With
    // the changes kept aside (the preview), what is deleted is not
    // overwritten and no journal is written, so that memory holds only the
    // pages the statements leave changed; a failed transaction is undone by
    // going back to the mark instead. Neither changes a line.
    if (!tv::run(db.get(), aside ? "PRAGMA journal_mode = OFF; PRAGMA secure_delete = OFF"
                                 : "PRAGMA journal_size_limit = 0; PRAGMA secure_delete = ON") ||
        !tv::run(db.get(), "PRAGMA temp_store = MEMORY; PRAGMA mmap_size = 0; PRAGMA foreign_keys = OFF"))
      return leave(refusedOr(db.get(), isDamaged(db.get()) ? L"damaged" : L"cannot be opened"));
    const int begin = sqlite3_exec(db.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (isBusy(begin)) return inUse();
    if (begin != SQLITE_OK) return leave(refusedOr(db.get(), L"damaged"));
    sqlite3_file_control(db.get(), "main", kFileControlMarkChanges, nullptr);
    std::optional<DatabaseResult> result = change(db.get());
    if (!result) {
      sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_file_control(db.get(), "main", kFileControlUndoChanges, nullptr);
      return leave(refusedOr(db.get(), reason_));
    }
    // What was deleted is overwritten already; the file is written anew
    // without its free pages, and the log is emptied into it and cut. In the
    // preview that would only copy the whole file into memory.
    const bool overwritten =
        aside || (tv::run(db.get(), "VACUUM") && tv::run(db.get(), "PRAGMA wal_checkpoint(TRUNCATE)"));
    db.reset();
    for (const std::wstring& line : lines_) addStatusLine(context_.status, line);
    if (!overwritten) platform.databases.leftAlone(path_ + L" (erased, but not yet overwritten)");
    if (!plan_.check.empty()) platform.databases.expectGone(place, plan_.check);
    return *result;
  }

 private:
  static bool isBusy(int result) { return (result & 0xFF) == SQLITE_BUSY || (result & 0xFF) == SQLITE_LOCKED; }
  // A file that is no database, or a damaged one: whichever statement first
  // reads it says so (the preview's first pragma reads it, the clean's do not).
  static bool isDamaged(sqlite3* db) {
    const int code = sqlite3_errcode(db) & 0xFF;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
  }

  // Why a step failed: a side file SQLite met that is no plain file of the
  // profile (a link planted as its journal, say), or `otherwise`.
  static std::wstring refusedOr(sqlite3* db, const std::wstring& otherwise) {
    std::wstring refused;
    sqlite3_file_control(db, "main", kFileControlRefusedFile, &refused);
    return refused.empty() ? otherwise : refused + L" is not a plain file of its profile";
  }

  DatabaseResult leave(const std::wstring& why) {
    context_.platform.databases.leftAlone(path_ + L" (" + why + L")");
    return {DatabaseOutcome::LeftAlone, {}};
  }

  DatabaseResult inUse() {
    addStatusLine(context_.status, L"Close " + browser_ + L" to clean it: " + path_ + L" is in use");
    return leave(L"in use: close " + browser_);
  }

  // The transaction's changes; nothing when the database must stay as it was.
  std::optional<DatabaseResult> change(sqlite3* db) {
    std::optional<std::vector<std::string>> check = rowsOf(db, "PRAGMA quick_check(1)");
    if (!check || check->size() != 1 || (*check)[0] != "ok") return fail(L"damaged");
    if (!rebuildable(db)) return fail(L"of a layout Tolvane does not know");
    for (const auto* steps : {&plan_.collect, &plan_.lines, &plan_.erase})
      for (const DatabaseStep& step : *steps)
        if (!step.optional && !hasTables(db, step)) return fail(L"of a layout Tolvane does not know");
    if (!keep(db)) return fail(L"cannot be changed");
    DatabaseResult result{DatabaseOutcome::Cleaned, {}};
    for (const DatabaseStep& step : plan_.collect) {
      if (step.optional && !hasTables(db, step)) continue;
      std::optional<std::vector<std::string>> rows = rowsOf(db, step.sql);
      if (!rows) return fail(L"of a layout Tolvane does not know");
      result.collected.insert(result.collected.end(), rows->begin(), rows->end());
    }
    for (const DatabaseStep& step : plan_.lines) {
      if (step.optional && !hasTables(db, step)) continue;
      std::optional<std::vector<std::string>> rows = rowsOf(db, step.sql);
      if (!rows) return fail(L"of a layout Tolvane does not know");
      for (const std::string& row : *rows) lines_.push_back(L"-->" + WideFromUtf8(row));
    }
    for (const DatabaseStep& step : plan_.erase) {
      if (step.optional && !hasTables(db, step)) continue;
      if (!erase(db, withOwnConflictAlgorithm(step.sql))) return std::nullopt;
    }
    if (!tv::run(db, "DROP TABLE temp.kept") || !tv::run(db, "COMMIT")) return fail(L"cannot be changed");
    return result;
  }

  // Runs one statement and holds it to what it meant: exactly the rows it
  // counts beforehand changed, and nothing else in the file (no foreign-key
  // action, no conflict resolution the schema stores).
  bool erase(sqlite3* db, const std::string& sql) {
    const std::string count = countOf(sql);
    if (count.empty()) return fail(L"cannot be changed"), false;
    std::optional<std::vector<std::string>> meant = rowsOf(db, count);
    if (!meant || meant->size() != 1) return fail(L"cannot be changed"), false;
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    if (!tv::run(db, sql)) return fail(L"cannot be changed"), false;
    const sqlite3_int64 changed = sqlite3_changes64(db);
    if (std::to_string(changed) != (*meant)[0] || sqlite3_total_changes64(db) - before != changed)
      return fail(L"its stored schema changes what the clean does"), false;
    return true;
  }

  bool keep(sqlite3* db) {
    if (!tv::run(db, "CREATE TEMP TABLE kept(text TEXT PRIMARY KEY)")) return false;
    Statement insert = prepare(db, "INSERT OR IGNORE INTO temp.kept(text) VALUES (?1)");
    if (!insert) return false;
    for (const std::string& text : plan_.kept) {
      sqlite3_reset(insert.get());
      sqlite3_bind_text(insert.get(), 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(insert.get()) != SQLITE_DONE) return false;
    }
    return true;
  }

  std::nullopt_t fail(const std::wstring& why) {
    reason_ = why;
    lines_.clear();
    return std::nullopt;
  }

  CleanerContext& context_;
  const std::wstring& browser_;
  const ComposedFolder& folder_;
  const DatabasePlan& plan_;
  std::wstring path_;
  std::wstring reason_;
  std::vector<std::wstring> lines_;
};

}  // namespace

DatabaseResult cleanDatabase(CleanerContext& context, const std::wstring& browser, const ComposedFolder& folder,
                             const DatabasePlan& plan) {
  return DatabaseClean(context, browser, folder, plan).run();
}

}  // namespace tv

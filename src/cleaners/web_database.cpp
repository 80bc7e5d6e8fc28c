#include "cleaners/web_database.h"

#include <sqlite3.h>

#include <memory>
#include <optional>

#include "cleaners/status_list.h"
#include "platform/utf8_text.h"

namespace tv {
namespace {

constexpr const wchar_t* kSideFiles[] = {L"-journal", L"-wal", L"-shm"};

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

bool run(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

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

// The file stored in another program's folder is untrusted: nothing stored in
// it runs (triggers, views, functions its schema names), nothing is loaded.
void distrust(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_QPSG, 0, nullptr);
  sqlite3_busy_timeout(db, 0);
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
    std::optional<CheckedFile> file = checkedFileIn(platform, folder_, plan_.file, FILE_READ_ATTRIBUTES_);
    if (!file) return leave(L"not a plain file of its profile");
    path_ = file->path;
    // The journal and the log SQLite opens by name beside it must be files of that folder too.
    for (const wchar_t* suffix : kSideFiles) {
      const std::wstring side = plan_.file + suffix;
      if (platform.files.FindFirstFileA(platform.text.ToAnsi(folder_.path + L"\\" + side), &entry) &&
          !checkedFileIn(platform, folder_, side, FILE_READ_ATTRIBUTES_))
        return leave(side + L" is not a plain file of its profile");
    }

    sqlite3* opened = nullptr;
    const int openResult = platform.databases.openToChange(path_, &opened);
    Database db(opened);
    if (isBusy(openResult)) return inUse();
    if (openResult != SQLITE_OK) return leave(L"cannot be opened");
    if (!platform.databases.isCheckedFile(db.get(), file->handle.get())) return leave(L"not the file that was checked");
    distrust(db.get());
    // Held alone from the first read on: a browser that runs holds it too.
    // The journal is cut to nothing when each transaction ends, never kept
    // with the pages it saved.
    if (!tv::run(db.get(), "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_size_limit = 0; "
                           "PRAGMA temp_store = MEMORY; PRAGMA mmap_size = 0; PRAGMA secure_delete = ON"))
      return leave(L"cannot be opened");
    const int begin = sqlite3_exec(db.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (isBusy(begin)) return inUse();
    if (begin != SQLITE_OK) return leave(L"damaged");
    std::optional<DatabaseResult> result = change(db.get());
    if (!result) {
      sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      return leave(reason_);
    }
    // What was deleted is overwritten already; the file is written anew
    // without its free pages, and the log is emptied into it and cut.
    const bool overwritten = tv::run(db.get(), "VACUUM") && tv::run(db.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
    db.reset();
    for (const std::wstring& line : lines_) addStatusLine(context_.status, line);
    if (!overwritten) platform.databases.leftAlone(path_ + L" (erased, but not yet overwritten)");
    if (!plan_.check.empty()) platform.databases.expectGone(path_, plan_.check);
    return *result;
  }

 private:
  static bool isBusy(int result) {
    return (result & 0xFF) == SQLITE_BUSY || (result & 0xFF) == SQLITE_LOCKED;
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
      if (!tv::run(db, step.sql)) return fail(L"cannot be changed");
    }
    if (!tv::run(db, "DROP TABLE temp.kept") || !tv::run(db, "COMMIT")) return fail(L"cannot be changed");
    return result;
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

#include "cleaners/web_json.h"

#include <sqlite3.h>

#include <memory>

#include "platform/utf8_text.h"

namespace tv {
namespace {

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

Statement prepared(sqlite3* db, const char* sql, std::string_view json, const std::string& argument) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return nullptr;
  }
  Statement statement(raw);
  if (sqlite3_bind_text64(raw, 1, json.data(), json.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK ||
      (sqlite3_bind_parameter_count(raw) >= 2 &&
       sqlite3_bind_text64(raw, 2, argument.data(), argument.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK))
    return nullptr;
  return statement;
}

// The first column of every row `sql` gives over the JSON text (?1) and
// `argument` (?2), once the text proved to be JSON; nothing otherwise.
std::optional<std::vector<std::string>> textRows(std::string_view json, const char* sql,
                                                 const std::string& argument = {}) {
  if (json.starts_with("\xEF\xBB\xBF")) json.remove_prefix(3);
  // SQLite's JSON functions take any bytes in a string; JSON is UTF-8.
  if (!IsUtf8(json)) return std::nullopt;
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database db(raw);
  if (opened != SQLITE_OK) return std::nullopt;
  // json_valid() with no flags is RFC 8259 only; json_each() would take JSON5 too.
  Statement valid = prepared(db.get(), "SELECT json_valid(?1)", json, argument);
  if (!valid || sqlite3_step(valid.get()) != SQLITE_ROW || sqlite3_column_int(valid.get(), 0) != 1) return std::nullopt;
  Statement rows = prepared(db.get(), sql, json, argument);
  if (!rows) return std::nullopt;
  std::vector<std::string> texts;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
    texts.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 0)));
  }
  if (step != SQLITE_DONE) return std::nullopt;
  return texts;
}

}  // namespace

std::optional<std::vector<std::string>> jsonMemberNames(std::string_view json, const std::string& path) {
  return textRows(json, "SELECT key FROM json_each(?1, ?2) WHERE (SELECT json_type(?1, ?2)) = 'object' ORDER BY id",
                  path);
}

std::optional<std::vector<std::string>> jsonUrlNodes(std::string_view json) {
  // The url members whose object (their parent) has a type member "url": the
  // parents found first, so the text is read twice and never once per node.
  return textRows(json,
                  "SELECT atom FROM json_tree(?1) WHERE key = 'url' AND type = 'text' AND parent IN "
                  "(SELECT parent FROM json_tree(?1) WHERE key = 'type' AND type = 'text' AND atom = 'url') "
                  "ORDER BY id");
}

}  // namespace tv

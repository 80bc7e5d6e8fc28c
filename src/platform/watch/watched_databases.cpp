/*
 * Notes in notErased_ what was left alone or expected gone while passing both on to inner_, then
 * runs each expected query again in collect() and names the rows it still returns.
 */
#include "platform/watch/watched_databases.h"

#include <sqlite3.h>

#include "platform/utf8_text.h"

namespace tv {

void WatchedDatabases::leftAlone(const std::wstring& item) {
  notErased_.add(text_.ToAnsi(item));
  inner_.leftAlone(item);
}

void WatchedDatabases::expectGone(const DatabasePlace& place, const std::string& query) {
  // The place is reserved now, so the rows found later keep this section and position.
  expected_.push_back({place, query, notErased_.expect()});
  inner_.expectGone(place, query);
}

void WatchedDatabases::collect() {
  for (const Expected& each : expected_) {
    std::vector<std::string> left;
    ChangesAside aside;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    const int opened = inner_.openChangesAside(each.place, aside, &db);
    if (opened == SQLITE_OK && sqlite3_prepare_v2(db, each.query.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        left.push_back(text_.ToAnsi(WideFromUtf8(text ? text : "")));
      }
    } else if (opened != SQLITE_CANTOPEN) {
      // A database that cannot be read again cannot be vouched for.
      left.push_back(text_.ToAnsi(each.place.path()));
    }
    // Both calls accept null, and the statement goes first because sqlite3_close() refuses a
    // connection that still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    notErased_.settle(each.slot, std::move(left));
  }
  expected_.clear();
}

}  // namespace tv

// The databases, passed through unchanged and watched: a database the clean
// left alone is named at once; what the clean said it erased from a database
// is looked for again once the clean is over, in a copy in memory, and each
// row still there is named.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/databases.h"
#include "platform/text.h"
#include "platform/watch/not_erased.h"

namespace tv {

class WatchedDatabases : public Databases {
 public:
  WatchedDatabases(Databases& inner, Text& text, NotErased& notErased)
      : inner_(inner), text_(text), notErased_(notErased) {}

  int openToChange(const std::wstring& path, sqlite3** db) override { return inner_.openToChange(path, db); }
  int openCopy(const std::wstring& path, DatabaseCopies& copies, sqlite3** db) override {
    return inner_.openCopy(path, copies, db);
  }
  bool isCheckedFile(sqlite3* db, FileHandle checked) override { return inner_.isCheckedFile(db, checked); }
  void leftAlone(const std::wstring& item) override;
  void expectGone(const std::wstring& path, const std::string& query) override;

  // Looks for each row again and names those still there.
  void collect();

 private:
  struct Expected {
    std::wstring path;
    std::string query;
    std::size_t slot;
  };
  Databases& inner_;
  Text& text_;
  NotErased& notErased_;
  std::vector<Expected> expected_;
};

}  // namespace tv

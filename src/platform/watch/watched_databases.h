// The databases, passed through unchanged and watched: a database the clean
// left alone is named at once; what the clean said it erased from a database
// is looked for again once the clean is over, with its changes kept aside, and each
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

  int openToChange(const DatabasePlace& place, sqlite3** db) override { return inner_.openToChange(place, db); }
  int openChangesAside(const DatabasePlace& place, ChangesAside& aside, sqlite3** db) override {
    return inner_.openChangesAside(place, aside, db);
  }
  void leftAlone(const std::wstring& item) override;
  void expectGone(const DatabasePlace& place, const std::string& query) override;

  // Looks for each row again and names those still there.
  void collect();

 private:
  struct Expected {
    DatabasePlace place;
    std::string query;
    std::size_t slot;
  };
  Databases& inner_;
  Text& text_;
  NotErased& notErased_;
  std::vector<Expected> expected_;
};

}  // namespace tv

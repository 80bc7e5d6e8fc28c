// The databases in a preview: every open, to change or to read, keeps its
// changes aside in memory (checked_database.h), so a clean runs its
// statements exactly as it would, meets what it would (a program holding the
// file, a file it cannot change), and nothing on disk changes; later opens
// of a file see the changes made to it before.
#pragma once
#include "platform/databases.h"

namespace tv {

class PreviewDatabases : public Databases {
 public:
  explicit PreviewDatabases(Databases& real) : real_(real) {}

  int openToChange(const DatabasePlace& place, sqlite3** db) override {
    return real_.openChangesAside(place, aside_, db);
  }
  int openChangesAside(const DatabasePlace& place, ChangesAside&, sqlite3** db) override {
    return real_.openChangesAside(place, aside_, db);
  }
  void leftAlone(const std::wstring& item) override { real_.leftAlone(item); }
  void expectGone(const DatabasePlace& place, const std::string& query) override { real_.expectGone(place, query); }

  // What the preview holds in memory of its changes.
  std::size_t bytesHeld() const { return aside_.bytesHeld(); }

 private:
  Databases& real_;
  ChangesAside aside_;
};

}  // namespace tv

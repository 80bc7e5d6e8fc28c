// One browser database cleaned as one transaction, or left whole.
//
// The file is another program's and untrusted. It is reached in a folder
// that passed the folder cleaner's rules, by its own name, and SQLite
// reaches it, its journal and its log only through the program's VFS, which
// checks each at the moment it opens, creates or deletes it (no link, one
// name, the very file of that folder). Triggers and views never run,
// defensive mode is on and the schema untrusted; foreign keys are off, every
// UPDATE runs with its own conflict algorithm (ABORT, whatever a stored
// ON CONFLICT says), and each statement must change exactly the rows it
// counted beforehand and nothing else. The tables and columns a plan names
// must all be there. Otherwise, or when it is damaged or held, the database
// stays as it was and is named. What is deleted is overwritten
// (secure_delete), then the file is vacuumed and its log checkpointed and
// truncated, so no erased byte stays readable.
#pragma once
#include <string>
#include <vector>

#include "cleaners/cleaner_context.h"
#include "cleaners/composed_folder.h"

namespace tv {

// A table a statement reads or changes, with the columns it names.
struct TableUse {
  std::string table;
  std::vector<std::string> columns;
};

struct DatabaseStep {
  std::string sql;
  std::vector<TableUse> uses;
  // Run only when its tables are there (they came with a later version of the
  // browser); a step that is not optional needs them, or nothing is changed.
  bool optional = false;
};

struct DatabasePlan {
  std::wstring file;  // "History", "places.sqlite"
  // Texts kept, in the temporary table temp.kept(text): the bookmarked
  // addresses a history clean leaves.
  std::vector<std::string> kept;
  // Asked before anything changes; its rows (one text column) come back.
  std::vector<DatabaseStep> collect;
  // What goes: each row of one text column, a line "-->" and the text.
  std::vector<DatabaseStep> lines;
  std::vector<DatabaseStep> erase;
  // Once the clean is over, what this finds (one text column, without
  // temp.kept) should be gone; the watch asks it again.
  std::string check;
};

enum class DatabaseOutcome { Absent, Cleaned, LeftAlone };

struct DatabaseResult {
  DatabaseOutcome outcome = DatabaseOutcome::Absent;
  std::vector<std::string> collected;
};

// Cleans the plan's database in `folder` for `browser` (named in the line
// that asks to close it when it holds the database).
DatabaseResult cleanDatabase(CleanerContext& context, const std::wstring& browser, const ComposedFolder& folder,
                             const DatabasePlan& plan);

}  // namespace tv

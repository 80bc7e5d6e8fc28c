// Today's browsers' form history: what was typed into forms. Saved addresses,
// cards and passwords are kept.
#include <algorithm>

#include "cleaners/cleaners.h"
#include "cleaners/web_database.h"
#include "cleaners/web_profiles.h"

namespace tv {
namespace {

// Chromium keeps what was typed in `autocomplete`; versions before it, in
// `autofill`, with the same columns. A profile has either, or both.
constexpr const char* kTypedTables[] = {"autofill", "autocomplete"};

std::string typedText(const std::string& table) { return "SELECT name || ': ' || value FROM main." + table; }

// Which of the tables are there; the step fails, so the database stays whole
// and named, when neither is. (abs() of the smallest integer is an error, and
// the count makes it one only then.)
DatabaseStep typedTablesPresent() {
  const std::string names = "name IN ('autofill', 'autocomplete')";
  return {
      "SELECT name FROM main.sqlite_schema WHERE type = 'table' AND " + names +
          " UNION ALL SELECT NULL FROM (SELECT count(*) AS found FROM main.sqlite_schema WHERE type = 'table' AND " +
          names + ") WHERE abs(found - 9223372036854775807 - 1) < 0",
      {}};
}

DatabasePlan chromiumAutofill() {
  DatabasePlan plan;
  plan.file = L"Web Data";
  plan.collect = {typedTablesPresent()};
  for (const char* table : kTypedTables) {
    plan.lines.push_back({typedText(table), {{table, {"name", "value"}}}, true});
    plan.erase.push_back({std::string("DELETE FROM main.") + table, {{table, {}}}, true});
  }
  plan.erase.push_back({"DELETE FROM main.autofill_sync_metadata WHERE model_type = 6",
                        {{"autofill_sync_metadata", {"model_type"}}},
                        true});
  return plan;
}

// What the watch looks for again: the entries of the tables the clean found.
std::string chromiumAutofillCheck(const std::vector<std::string>& present) {
  std::string check;
  for (const char* table : kTypedTables) {
    if (std::find(present.begin(), present.end(), table) == present.end()) continue;
    check += (check.empty() ? "" : " UNION ALL ") + typedText(table);
  }
  return check;
}

void cleanChromiumForms(CleanerContext& context, const BrowserProfile& profile) {
  const DatabasePlan plan = chromiumAutofill();
  const DatabaseResult result = cleanDatabase(context, profile.browser, profile.folder, plan);
  if (result.outcome != DatabaseOutcome::Cleaned) return;
  // The check depends on which tables were there, so it is set once known.
  if (const std::string check = chromiumAutofillCheck(result.collected); !check.empty())
    context.platform.databases.expectGone({profile.folder.path, profile.folder.final, plan.file}, check);
}

DatabasePlan firefoxFormHistory() {
  DatabasePlan plan;
  plan.file = L"formhistory.sqlite";
  plan.lines = {
      {"SELECT fieldname || ': ' || value FROM main.moz_formhistory", {{"moz_formhistory", {"fieldname", "value"}}}}};
  plan.erase = {{"DELETE FROM main.moz_formhistory", {{"moz_formhistory", {}}}},
                {"DELETE FROM main.moz_history_to_sources", {{"moz_history_to_sources", {}}}, true},
                {"DELETE FROM main.moz_sources", {{"moz_sources", {}}}, true},
                {"DELETE FROM main.moz_deleted_formhistory", {{"moz_deleted_formhistory", {}}}, true}};
  plan.check = "SELECT fieldname || ': ' || value FROM main.moz_formhistory";
  return plan;
}

}  // namespace

void WebForms(CleanerContext& context) {
  for (const BrowserProfile& profile : browserProfiles(context)) {
    if (profile.family == BrowserFamily::Chromium)
      cleanChromiumForms(context, profile);
    else
      cleanDatabase(context, profile.browser, profile.folder, firefoxFormHistory());
  }
}

}  // namespace tv

// Today's browsers' form history: what was typed into forms. Saved addresses,
// cards and passwords are kept.
#include "cleaners/cleaners.h"
#include "cleaners/web_database.h"
#include "cleaners/web_profiles.h"

namespace tv {
namespace {

DatabasePlan chromiumAutofill() {
  DatabasePlan plan;
  plan.file = L"Web Data";
  plan.lines = {{"SELECT name || ': ' || value FROM main.autofill", {{"autofill", {"name", "value"}}}}};
  plan.erase = {{"DELETE FROM main.autofill", {{"autofill", {}}}},
                {"DELETE FROM main.autofill_sync_metadata WHERE model_type = 6",
                 {{"autofill_sync_metadata", {"model_type"}}},
                 true}};
  plan.check = "SELECT name || ': ' || value FROM main.autofill";
  return plan;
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
  for (const BrowserProfile& profile : browserProfiles(context))
    cleanDatabase(context, profile.browser, profile.folder,
                  profile.family == BrowserFamily::Chromium ? chromiumAutofill() : firefoxFormHistory());
}

}  // namespace tv

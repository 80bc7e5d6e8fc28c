// Today's browsers' cookies (a line each) and what sites store: local and
// per-tab storage, IndexedDB, service workers and their caches. What
// extensions store stays.
#include "cleaners/cleaners.h"
#include "cleaners/clear_d.h"
#include "cleaners/web_database.h"
#include "cleaners/web_level_stores.h"
#include "cleaners/web_profiles.h"

namespace tv {
namespace {

DatabasePlan chromiumCookies(const wchar_t* file) {
  DatabasePlan plan;
  plan.file = file;
  plan.lines = {{"SELECT host_key || ' ' || name FROM main.cookies ORDER BY host_key, name",
                 {{"cookies", {"host_key", "name"}}}}};
  plan.erase = {{"DELETE FROM main.cookies", {{"cookies", {}}}}};
  plan.check = "SELECT host_key || ' ' || name FROM main.cookies";
  return plan;
}

DatabasePlan firefoxCookies() {
  DatabasePlan plan;
  plan.file = L"cookies.sqlite";
  plan.lines = {
      {"SELECT host || ' ' || name FROM main.moz_cookies ORDER BY host, name", {{"moz_cookies", {"host", "name"}}}}};
  plan.erase = {{"DELETE FROM main.moz_cookies", {{"moz_cookies", {}}}}};
  plan.check = "SELECT host || ' ' || name FROM main.moz_cookies";
  return plan;
}

DatabasePlan firefoxOldLocalStorage() {
  DatabasePlan plan;
  plan.file = L"webappsstore.sqlite";
  plan.erase = {{"DELETE FROM main.webappsstore2 WHERE originKey NOT LIKE '%:moz-extension%'",
                 {{"webappsstore2", {"originKey"}}}}};
  return plan;
}

bool isExtensionStore(const std::wstring& name) {
  return name.starts_with(L"chrome-extension_") || name.starts_with(L"moz-extension");
}

// Empties each site's folder of the store `names` lead to below the folder,
// passing over the extensions' own.
void clearEachSite(CleanerContext& context, const ComposedFolder& folder, const std::vector<std::wstring>& names) {
  const std::optional<ComposedFolder> store = composedFolder(context.platform, folder.path, names);
  if (!store) return;
  std::vector<DirEntry> entries;
  if (!context.platform.files.SearchFolder(context.platform.text.ToAnsi(store->path), &entries)) return;
  for (const DirEntry& entry : entries) {
    const std::wstring name = context.platform.text.FromAnsi(entry.name);
    if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY_) || isExtensionStore(name)) continue;
    clearFolderBelow(context, *store, {name});
  }
}

void cleanChromium(CleanerContext& context, const BrowserProfile& profile) {
  cleanDatabase(context, profile.browser, profile.folder, chromiumCookies(L"Cookies"));
  if (const std::optional<ComposedFolder> network = composedFolder(context.platform, profile.folder.path, {L"Network"}))
    cleanDatabase(context, profile.browser, *network, chromiumCookies(L"Cookies"));
  // Shared by sites and extensions: cleaned key by key.
  for (const LevelStorePlan& store : {chromiumLocalStorage(), chromiumSessionStorage()})
    cleanLevelStore(context, profile.browser, profile.folder, store);
  for (const wchar_t* name : {L"Service Worker", L"File System", L"databases", L"Shared Dictionary", L"blob_storage"})
    clearFolderBelow(context, profile.folder, {name});
  clearEachSite(context, profile.folder, {L"IndexedDB"});
}

void cleanFirefox(CleanerContext& context, const BrowserProfile& profile) {
  cleanDatabase(context, profile.browser, profile.folder, firefoxCookies());
  cleanDatabase(context, profile.browser, profile.folder, firefoxOldLocalStorage());
  clearEachSite(context, profile.folder, {L"storage", L"default"});
  clearEachSite(context, profile.folder, {L"storage", L"temporary"});
}

}  // namespace

void WebCookies(CleanerContext& context) {
  for (const BrowserProfile& profile : findBrowserProfiles(context.platform)) {
    if (profile.family == BrowserFamily::Chromium)
      cleanChromium(context, profile);
    else
      cleanFirefox(context, profile);
  }
}

}  // namespace tv

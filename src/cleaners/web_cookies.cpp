// Today's browsers' cookies (a line each) and what sites store: local and
// per-tab storage, IndexedDB, service workers and their caches, and the
// browsers' records of which origins keep storage. A site's own storage
// folder goes whole, its name being the site's. What extensions store stays.
#include "cleaners/cleaners.h"
#include "cleaners/clear_d.h"
#include "cleaners/web_database.h"
#include "cleaners/web_level_stores.h"
#include "cleaners/web_profiles.h"
#include "cleaners/whole_folder.h"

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

// Chromium's record of every origin's storage and its quota: the sites' rows
// go, the extensions' stay. Each bucket's number is also the name of its
// folder in WebStorage, collected first.
DatabasePlan chromiumQuotaManager() {
  const std::string sites = " WHERE storage_key NOT LIKE 'chrome-extension://%'";
  DatabasePlan plan;
  plan.file = L"QuotaManager";
  plan.collect = {{"SELECT CAST(id AS TEXT) FROM main.buckets" + sites, {{"buckets", {"id", "storage_key"}}}}};
  plan.erase = {
      {"DELETE FROM main.buckets" + sites, {{"buckets", {"storage_key"}}}},
      // The tables of earlier versions, by origin or by host.
      {"DELETE FROM main.OriginInfoTable WHERE origin NOT LIKE 'chrome-extension://%'",
       {{"OriginInfoTable", {"origin"}}},
       true},
      {"DELETE FROM main.EvictionInfoTable WHERE origin NOT LIKE 'chrome-extension://%'",
       {{"EvictionInfoTable", {"origin"}}},
       true},
      {"DELETE FROM main.quota WHERE host NOT IN (SELECT host FROM main.buckets)",
       {{"quota", {"host"}}, {"buckets", {"host"}}},
       true},
      {"DELETE FROM main.HostQuotaTable WHERE host NOT IN (SELECT host FROM main.buckets)",
       {{"HostQuotaTable", {"host"}}, {"buckets", {"host"}}},
       true},
  };
  plan.check = "SELECT storage_key FROM main.buckets" + sites;
  return plan;
}

// Firefox's record of the origins that keep storage. It is rebuilt from the
// storage folders when marked no longer valid.
DatabasePlan firefoxStorageRecord() {
  DatabasePlan plan;
  plan.file = L"storage.sqlite";
  plan.erase = {
      {"DELETE FROM main.origin WHERE origin NOT LIKE 'moz-extension://%'", {{"origin", {"origin"}}}},
      {"UPDATE main.cache SET valid = 0", {{"cache", {"valid"}}}, true},
  };
  plan.check = "SELECT origin FROM main.origin WHERE origin NOT LIKE 'moz-extension://%'";
  return plan;
}

// The archive of the old local storage Firefox keeps in its storage folder.
DatabasePlan firefoxLocalStorageArchive() {
  DatabasePlan plan = firefoxOldLocalStorage();
  plan.file = L"ls-archive.sqlite";
  return plan;
}

// Removes whole each site's folder of the store `names` lead to below the
// folder: its name is the site's, and what it holds is the site's. The
// extensions' own stay.
void removeEachSite(CleanerContext& context, const ComposedFolder& folder, const std::vector<std::wstring>& names) {
  const std::optional<ComposedFolder> store = composedFolder(context.platform, folder.path, names);
  if (!store) return;
  std::vector<DirEntry> entries;
  if (!context.platform.files.SearchFolder(context.platform.text.ToAnsi(store->path), &entries)) return;
  WholeFolderRemoval removal(context);
  for (const DirEntry& entry : entries) {
    const std::wstring name = context.platform.text.FromAnsi(entry.name);
    if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY_) || isExtensionStore(name)) continue;
    removal.remove(*store, name);
  }
}

// The sites' buckets kept by number in WebStorage, once their rows are gone.
void removeBuckets(CleanerContext& context, const ComposedFolder& webStorage, const std::vector<std::string>& ids) {
  WholeFolderRemoval removal(context);
  for (const std::string& id : ids) {
    const std::wstring name(id.begin(), id.end());
    DirEntry entry;
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos ||
        !context.platform.files.FindFirstFileA(context.platform.text.ToAnsi(webStorage.path + L"\\" + name), &entry))
      continue;
    removal.remove(webStorage, name);
  }
}

void cleanSiteStorage(CleanerContext& context, const BrowserProfile& profile) {
  removeEachSite(context, profile.folder, {L"IndexedDB"});
  const std::optional<ComposedFolder> webStorage =
      composedFolder(context.platform, profile.folder.path, {L"WebStorage"});
  if (!webStorage) return;
  const DatabaseResult quota = cleanDatabase(context, profile.browser, *webStorage, chromiumQuotaManager());
  if (quota.outcome == DatabaseOutcome::Cleaned) removeBuckets(context, *webStorage, quota.collected);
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
  cleanSiteStorage(context, profile);
}

void cleanFirefox(CleanerContext& context, const BrowserProfile& profile) {
  cleanDatabase(context, profile.browser, profile.folder, firefoxCookies());
  cleanDatabase(context, profile.browser, profile.folder, firefoxOldLocalStorage());
  cleanDatabase(context, profile.browser, profile.folder, firefoxStorageRecord());
  if (const std::optional<ComposedFolder> storage = composedFolder(context.platform, profile.folder.path, {L"storage"}))
    cleanDatabase(context, profile.browser, *storage, firefoxLocalStorageArchive());
  removeEachSite(context, profile.folder, {L"storage", L"default"});
  removeEachSite(context, profile.folder, {L"storage", L"temporary"});
}

}  // namespace

void WebCookies(CleanerContext& context) {
  for (const BrowserProfile& profile : browserProfiles(context)) {
    if (profile.family == BrowserFamily::Chromium)
      cleanChromium(context, profile);
    else
      cleanFirefox(context, profile);
  }
}

}  // namespace tv

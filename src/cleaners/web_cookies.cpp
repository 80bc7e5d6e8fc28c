// Today's browsers' cookies (a line each) and what sites store: local and
// session storage, IndexedDB, service workers and their caches. What
// extensions store stays.
#include "cleaners/cleaners.h"
#include "cleaners/clear_d.h"
#include "cleaners/web_database.h"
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
  plan.lines = {{"SELECT host || ' ' || name FROM main.moz_cookies ORDER BY host, name",
                 {{"moz_cookies", {"host", "name"}}}}};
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

// Empties `names` below the folder; `perSite` empties each site's folder of
// it instead, passing over the extensions' own.
void clearBelow(CleanerContext& context, const ComposedFolder& folder, std::vector<std::wstring> names,
                bool perSite = false) {
  const std::optional<ComposedFolder> store = composedFolder(context.platform, folder.path, names);
  if (!store) return;
  if (!perSite) return clearComposedFolder(context, *store);
  std::vector<DirEntry> entries;
  if (!context.platform.files.ListFolder(context.platform.text.ToAnsi(store->path), &entries)) return;
  for (const DirEntry& entry : entries) {
    const std::wstring name = context.platform.text.FromAnsi(entry.name);
    if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY_) || isExtensionStore(name)) continue;
    if (const std::optional<ComposedFolder> site = composedFolder(context.platform, store->path, {name}))
      clearComposedFolder(context, *site);
  }
}

void cleanChromium(CleanerContext& context, const BrowserProfile& profile) {
  cleanDatabase(context, profile.browser, profile.folder, chromiumCookies(L"Cookies"));
  if (const std::optional<ComposedFolder> network = composedFolder(context.platform, profile.folder.path, {L"Network"}))
    cleanDatabase(context, profile.browser, *network, chromiumCookies(L"Cookies"));
  for (const wchar_t* name : {L"Local Storage", L"Session Storage", L"Service Worker", L"File System",
                              L"databases", L"Shared Dictionary", L"blob_storage"})
    clearBelow(context, profile.folder, {name});
  clearBelow(context, profile.folder, {L"IndexedDB"}, true);
}

void cleanFirefox(CleanerContext& context, const BrowserProfile& profile) {
  cleanDatabase(context, profile.browser, profile.folder, firefoxCookies());
  cleanDatabase(context, profile.browser, profile.folder, firefoxOldLocalStorage());
  clearBelow(context, profile.folder, {L"storage", L"default"}, true);
  clearBelow(context, profile.folder, {L"storage", L"temporary"}, true);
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

// Today's browsers' history: visited pages and their visits, downloads,
// typed addresses and search terms, omnibox shortcuts, top sites, visited-link
// records, the predictor and page annotations. A bookmarked page keeps its
// place (and its icon, and its site's root icon), with every visit counter
// reset.
#include "cleaners/cleaners.h"
#include "cleaners/clear_d.h"
#include "cleaners/web_database.h"
#include "cleaners/web_json.h"
#include "cleaners/web_profiles.h"
#include "platform/utf8_text.h"

namespace tv {
namespace {

constexpr std::size_t kLargestBookmarksFile = 64 * 1024 * 1024;

DatabaseStep step(std::string sql, std::vector<TableUse> uses, bool optional = false) {
  return {std::move(sql), std::move(uses), optional};
}
DatabaseStep emptyTable(const std::string& table, bool optional = true) {
  return step("DELETE FROM main.\"" + table + "\"", {{table, {}}}, optional);
}

// The addresses a bookmarks file of the profile holds ("url" nodes at any
// depth); none when the file is not there, nothing when it is there and
// cannot be read, so that no history is cleaned without knowing what to keep.
std::optional<std::vector<std::string>> bookmarkedUrls(Platform& platform, const ComposedFolder& profile,
                                                       const std::wstring& file) {
  DirEntry entry;
  if (!platform.files.FindFirstFileA(platform.text.ToAnsi(profile.path + L"\\" + file), &entry))
    return std::vector<std::string>{};
  const std::optional<std::string> text = readCheckedFile(platform, profile, file, kLargestBookmarksFile);
  if (!text) return std::nullopt;
  return jsonUrlNodes(*text);
}

// The bookmarks of a Chromium profile: those kept on this computer
// (Bookmarks) and those of the signed-in account (AccountBookmarks).
std::optional<std::vector<std::string>> chromiumBookmarks(Platform& platform, const ComposedFolder& profile) {
  std::vector<std::string> urls;
  for (const wchar_t* file : {L"Bookmarks", L"AccountBookmarks"}) {
    std::optional<std::vector<std::string>> more = bookmarkedUrls(platform, profile, file);
    if (!more) return std::nullopt;
    urls.insert(urls.end(), more->begin(), more->end());
  }
  return urls;
}

DatabasePlan chromiumHistory(std::vector<std::string> bookmarked) {
  DatabasePlan plan;
  plan.file = L"History";
  plan.kept = std::move(bookmarked);
  plan.lines = {
      step("SELECT url FROM main.urls WHERE url NOT IN (SELECT text FROM temp.kept) ORDER BY id", {{"urls", {"url"}}}),
      step("SELECT DISTINCT url FROM main.downloads_url_chains WHERE url NOT IN (SELECT url FROM main.urls) "
           "AND url NOT IN (SELECT text FROM temp.kept)",
           {{"downloads_url_chains", {"url"}}, {"urls", {"url"}}}),
  };
  plan.erase = {
      emptyTable("visits", false),
      emptyTable("keyword_search_terms", false),
      emptyTable("downloads", false),
      emptyTable("downloads_url_chains", false),
      emptyTable("segment_usage", false),
      emptyTable("segments", false),
      emptyTable("visit_source"),
      emptyTable("downloads_slices"),
      emptyTable("content_annotations"),
      emptyTable("context_annotations"),
      emptyTable("clusters"),
      emptyTable("clusters_and_visits"),
      emptyTable("cluster_keywords"),
      emptyTable("cluster_visit_duplicates"),
      emptyTable("visited_links"),
      emptyTable("history_sync_metadata"),
      emptyTable("typed_url_sync_metadata"),
      step("DELETE FROM main.urls WHERE url NOT IN (SELECT text FROM temp.kept)", {{"urls", {"url"}}}),
      step("UPDATE main.urls SET visit_count = 0, typed_count = 0, last_visit_time = 0",
           {{"urls", {"visit_count", "typed_count", "last_visit_time"}}}),
  };
  plan.check =
      "SELECT url FROM main.urls WHERE visit_count > 0 OR typed_count > 0 OR last_visit_time > 0 "
      "UNION ALL SELECT CAST(url AS TEXT) FROM main.visits "
      "UNION ALL SELECT url FROM main.downloads_url_chains";
  return plan;
}

// The icons of pages not bookmarked; a bookmark's icon stays.
DatabasePlan chromiumFavicons(std::vector<std::string> bookmarked) {
  DatabasePlan plan;
  plan.file = L"Favicons";
  plan.kept = std::move(bookmarked);
  plan.erase = {
      step("DELETE FROM main.icon_mapping WHERE page_url NOT IN (SELECT text FROM temp.kept)",
           {{"icon_mapping", {"page_url", "icon_id"}}}),
      step("DELETE FROM main.favicon_bitmaps WHERE icon_id NOT IN (SELECT icon_id FROM main.icon_mapping)",
           {{"favicon_bitmaps", {"icon_id"}}, {"icon_mapping", {"icon_id"}}}),
      step("DELETE FROM main.favicons WHERE id NOT IN (SELECT icon_id FROM main.icon_mapping)",
           {{"favicons", {"id"}}, {"icon_mapping", {"icon_id"}}}),
  };
  return plan;
}

// Databases that hold nothing but what the history made of visits.
DatabasePlan emptied(const wchar_t* file, std::vector<std::string> tables) {
  DatabasePlan plan;
  plan.file = file;
  for (std::size_t i = 0; i < tables.size(); ++i) plan.erase.push_back(emptyTable(tables[i], i != 0));
  return plan;
}

void cleanChromiumHistory(CleanerContext& context, const BrowserProfile& profile) {
  Platform& platform = context.platform;
  const std::optional<std::vector<std::string>> bookmarked = chromiumBookmarks(platform, profile.folder);
  if (!bookmarked) {
    platform.databases.leftAlone(profile.folder.path + L"\\History (its bookmarks cannot be read)");
    return;
  }
  cleanDatabase(context, profile.browser, profile.folder, chromiumHistory(*bookmarked));
  cleanDatabase(context, profile.browser, profile.folder, chromiumFavicons(*bookmarked));
  cleanDatabase(context, profile.browser, profile.folder, emptied(L"Top Sites", {"top_sites"}));
  cleanDatabase(context, profile.browser, profile.folder, emptied(L"Shortcuts", {"omni_box_shortcuts"}));
  cleanDatabase(context, profile.browser, profile.folder,
                emptied(L"Network Action Predictor",
                        {"network_action_predictor", "resource_prefetch_predictor_host_redirect",
                         "resource_prefetch_predictor_url", "resource_prefetch_predictor_origin",
                         "lcp_critical_path_predictor", "lcp_critical_path_predictor_initiator_origin"}));
  // The browser's own record of visited addresses for its segmentation models.
  if (profile.userData)
    if (const std::optional<ComposedFolder> segmentation =
            composedFolder(platform, profile.userData->path, {L"segmentation_platform"}))
      cleanDatabase(context, profile.browser, *segmentation,
                    emptied(L"ukm_db", {"urls", "metrics", "uma_metrics", "ukm_events"}));
  // Rebuilt from the history by the browser when missing.
  deleteFilesIn(context, profile.folder, {L"Visited Links", L"History Provider Cache"});
}

DatabasePlan firefoxPlaces() {
  DatabasePlan plan;
  plan.file = L"places.sqlite";
  const std::string notKept = "id NOT IN (SELECT fk FROM main.moz_bookmarks WHERE fk IS NOT NULL)";
  plan.collect = {step("SELECT url FROM main.moz_places WHERE NOT (" + notKept + ")",
                       {{"moz_places", {"id", "url"}}, {"moz_bookmarks", {"fk"}}})};
  plan.lines = {step("SELECT url FROM main.moz_places WHERE " + notKept + " ORDER BY id",
                     {{"moz_places", {"id", "url"}}, {"moz_bookmarks", {"fk"}}})};
  plan.erase = {
      emptyTable("moz_historyvisits", false),
      emptyTable("moz_inputhistory", false),
      step("DELETE FROM main.moz_annos WHERE place_id IN (SELECT id FROM main.moz_places WHERE " + notKept + ")",
           {{"moz_annos", {"place_id"}}, {"moz_places", {"id"}}}, true),
      emptyTable("moz_places_metadata"),
      emptyTable("moz_places_metadata_search_queries"),
      emptyTable("moz_previews_tombstones"),
      emptyTable("moz_historyvisits_extra"),
      step("DELETE FROM main.moz_places_extra WHERE place_id IN (SELECT id FROM main.moz_places WHERE " + notKept + ")",
           {{"moz_places_extra", {"place_id"}}, {"moz_places", {"id"}}}, true),
      step("DELETE FROM main.moz_places WHERE " + notKept, {{"moz_places", {"id"}}, {"moz_bookmarks", {"fk"}}}),
      step("UPDATE main.moz_places SET visit_count = 0, last_visit_date = NULL, typed = 0",
           {{"moz_places", {"visit_count", "last_visit_date", "typed"}}}),
      step("UPDATE main.moz_places SET recalc_frecency = 1", {{"moz_places", {"recalc_frecency"}}}, true),
      step("DELETE FROM main.moz_origins WHERE id NOT IN (SELECT origin_id FROM main.moz_places WHERE origin_id IS NOT "
           "NULL)",
           {{"moz_origins", {"id"}}, {"moz_places", {"origin_id"}}}),
  };
  plan.check =
      "SELECT url FROM main.moz_places WHERE visit_count > 0 OR last_visit_date IS NOT NULL "
      "UNION ALL SELECT CAST(place_id AS TEXT) FROM main.moz_historyvisits "
      "UNION ALL SELECT input FROM main.moz_inputhistory";
  return plan;
}

// The site of an address in SQL: its host and port, without a leading
// "www.", as Firefox finds a site's root icon whatever the page's scheme.
std::string siteOf(const std::string& url) {
  const std::string rest = "substr(" + url + ", instr(" + url + ", '://') + 3)";
  const std::string host = "(CASE WHEN instr(" + rest + ", '/') > 0 THEN substr(" + rest + ", 1, instr(" + rest +
                           ", '/') - 1) ELSE " + rest + " END)";
  return "(CASE WHEN " + host + " LIKE 'www.%' THEN substr(" + host + ", 5) ELSE " + host + " END)";
}

DatabasePlan firefoxFavicons(std::vector<std::string> bookmarked) {
  DatabasePlan plan;
  plan.file = L"favicons.sqlite";
  plan.kept = std::move(bookmarked);
  plan.erase = {
      step("DELETE FROM main.moz_pages_w_icons WHERE page_url NOT IN (SELECT text FROM temp.kept)",
           {{"moz_pages_w_icons", {"page_url"}}}),
      step("DELETE FROM main.moz_icons_to_pages WHERE page_id NOT IN (SELECT id FROM main.moz_pages_w_icons)",
           {{"moz_icons_to_pages", {"page_id"}}, {"moz_pages_w_icons", {"id"}}}),
      step("DELETE FROM main.moz_icons WHERE id NOT IN (SELECT icon_id FROM main.moz_icons_to_pages) AND root = 0",
           {{"moz_icons", {"id", "root"}}, {"moz_icons_to_pages", {"icon_id"}}}),
      // A site's root icon ("/favicon.ico") belongs to no page: it stays only
      // for a site where a page is bookmarked.
      step("DELETE FROM main.moz_icons WHERE root = 1 AND " + siteOf("moz_icons.icon_url") + " NOT IN (SELECT " +
               siteOf("text") + " FROM temp.kept)",
           {{"moz_icons", {"icon_url", "root"}}}),
  };
  return plan;
}

void cleanFirefoxHistory(CleanerContext& context, const BrowserProfile& profile) {
  const DatabaseResult places = cleanDatabase(context, profile.browser, profile.folder, firefoxPlaces());
  // The icons follow the history: left as they are when it was not cleaned.
  if (places.outcome == DatabaseOutcome::Cleaned)
    cleanDatabase(context, profile.browser, profile.folder, firefoxFavicons(places.collected));
}

}  // namespace

void WebHistory(CleanerContext& context) {
  for (const BrowserProfile& profile : browserProfiles(context)) {
    if (profile.family == BrowserFamily::Chromium)
      cleanChromiumHistory(context, profile);
    else
      cleanFirefoxHistory(context, profile);
  }
}

}  // namespace tv

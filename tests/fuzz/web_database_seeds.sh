#!/usr/bin/env bash
# Makes the seeds of tests/fuzz/web_database_fuzz.cpp in tests/fuzz/corpus/web_database/:
# small databases of each kind the browsers' cleaners read, made with the
# sqlite3 shell (512-byte pages, so each is a few KB), each behind its choices
# byte and, where it has them, a Bookmarks file or a side file (a two-byte
# length, then the bytes). Usage: tests/fuzz/web_database_seeds.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$here/corpus/web_database
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# The slots (the choices' low three bits) and flags, as the fuzz target reads them.
chromium_history=0 chromium_favicons=1 chromium_cookies=2 chromium_web_data=3
firefox_places=4 firefox_favicons=5 firefox_cookies=6 firefox_formhistory=7
with_bookmarks=8 with_side=16 side_is_log=32

# database NAME SQL: a database made by the shell from SQL, at $work/NAME.
database() {
  rm -f "$work/$1" "$work/$1"-*
  printf 'PRAGMA page_size = 512;\n%s\n' "$2" | sqlite3 "$work/$1"
}

# counted FILE: FILE's length as two little-endian bytes, then FILE.
counted() {
  local size
  size=$(stat -c %s "$1")
  printf "\\x$(printf %02x $((size & 255)))\\x$(printf %02x $((size >> 8)))"
  cat "$1"
}

# seed NAME CHOICES DATABASE [BOOKMARKS] [SIDE]
seed() {
  local name=$1 choices=$2 db=$3 bookmarks=${4:-} side=${5:-}
  {
    printf "\\x$(printf %02x "$choices")"
    [ -z "$bookmarks" ] || counted "$bookmarks"
    [ -z "$side" ] || counted "$side"
    cat "$db"
  } >"$out/$name"
}

chromium_history_schema="
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR,
  visit_count INTEGER DEFAULT 0 NOT NULL, typed_count INTEGER DEFAULT 0 NOT NULL,
  last_visit_time INTEGER NOT NULL, hidden INTEGER DEFAULT 0 NOT NULL);
CREATE INDEX urls_url_index ON urls (url);
CREATE TABLE visits(id INTEGER PRIMARY KEY AUTOINCREMENT, url INTEGER NOT NULL, visit_time INTEGER NOT NULL,
  from_visit INTEGER, transition INTEGER DEFAULT 0 NOT NULL, segment_id INTEGER,
  visit_duration INTEGER DEFAULT 0 NOT NULL);
CREATE INDEX visits_url_index ON visits (url);
CREATE TABLE keyword_search_terms(keyword_id INTEGER NOT NULL, url_id INTEGER NOT NULL,
  term LONGVARCHAR NOT NULL, normalized_term LONGVARCHAR NOT NULL);
CREATE TABLE downloads(id INTEGER PRIMARY KEY, guid VARCHAR NOT NULL, current_path LONGVARCHAR NOT NULL,
  target_path LONGVARCHAR NOT NULL, start_time INTEGER NOT NULL, received_bytes INTEGER NOT NULL,
  total_bytes INTEGER NOT NULL, state INTEGER NOT NULL, tab_url VARCHAR NOT NULL);
CREATE TABLE downloads_url_chains(id INTEGER NOT NULL, chain_index INTEGER NOT NULL, url LONGVARCHAR NOT NULL,
  PRIMARY KEY (id, chain_index));
CREATE TABLE segments(id INTEGER PRIMARY KEY, name VARCHAR, url_id INTEGER NON NULL);
CREATE TABLE segment_usage(id INTEGER PRIMARY KEY, segment_id INTEGER NOT NULL, time_slot INTEGER NOT NULL,
  visit_count INTEGER DEFAULT 0 NOT NULL);
CREATE TABLE visit_source(id INTEGER PRIMARY KEY, source INTEGER NOT NULL);"
chromium_history_rows="
INSERT INTO meta VALUES ('version', '70');
INSERT INTO urls VALUES (1, 'https://example.org/', 'Example', 3, 1, 13300000000000000, 0),
  (2, 'https://news.example.com/a', 'A', 1, 0, 13300000000000001, 0),
  (3, 'https://bookmarked.example/', 'Kept', 2, 0, 13300000000000002, 0);
INSERT INTO visits VALUES (1, 1, 13300000000000000, 0, 1, 1, 0), (2, 1, 13300000000000003, 1, 0, 1, 0),
  (3, 2, 13300000000000001, 0, 0, 0, 0), (4, 3, 13300000000000002, 0, 0, 0, 0);
INSERT INTO keyword_search_terms VALUES (2, 2, 'Search Term', 'search term');
INSERT INTO downloads VALUES (1, 'guid-1', 'C:\\d\\file.zip', 'C:\\d\\file.zip', 1, 10, 10, 1, 'https://example.org/');
INSERT INTO downloads_url_chains VALUES (1, 0, 'https://files.example.net/file.zip');
INSERT INTO segments VALUES (1, 'http://example.org/', 1);
INSERT INTO segment_usage VALUES (1, 1, 13300000000000000, 2);
INSERT INTO visit_source VALUES (1, 0);"

printf '%s' '{"roots":{"bookmark_bar":{"children":[{"name":"Kept","type":"url","url":"https://bookmarked.example/"}],"type":"folder"}},"version":1}' \
  >"$work/Bookmarks"

database History "$chromium_history_schema $chromium_history_rows"
seed chromium-history $((chromium_history | with_bookmarks)) "$work/History" "$work/Bookmarks"
seed chromium-history-without-bookmarks $chromium_history "$work/History"

# Stored code that must never run: a trigger on the deletion, a view over urls.
database History "$chromium_history_schema $chromium_history_rows
CREATE TABLE seen(what TEXT);
CREATE TRIGGER on_delete AFTER DELETE ON visits BEGIN INSERT INTO seen VALUES (old.id); END;
CREATE VIEW every_url AS SELECT url FROM urls;"
seed chromium-history-with-trigger-and-view $chromium_history "$work/History"

# A layout the cleaner does not know: no visits table.
database History "$chromium_history_schema DROP TABLE visits; $chromium_history_rows" 2>/dev/null || true
seed chromium-history-without-visits $chromium_history "$work/History"

# The database in write-ahead-log mode, its latest rows still in the log.
database History "PRAGMA journal_mode = WAL; $chromium_history_schema" >/dev/null
printf 'PRAGMA wal_autocheckpoint = 0;\n%s\n.shell cp %s %s; cp %s %s\n' "$chromium_history_rows" \
  "$work/History" "$work/History.main" "$work/History-wal" "$work/History.log" | sqlite3 "$work/History" >/dev/null
seed chromium-history-with-log $((chromium_history | with_side | side_is_log)) "$work/History.main" "" \
  "$work/History.log"

# A transaction cut short: its journal (the pages as they were) left beside the database.
database History "$chromium_history_schema $chromium_history_rows"
cp "$work/History" "$work/History.before"
printf 'PRAGMA journal_mode = PERSIST;\nPRAGMA cache_size = 1;\nBEGIN;\nDELETE FROM visits;\nDELETE FROM urls;\n.shell cp %s %s; cp %s %s\nROLLBACK;\n' \
  "$work/History" "$work/History.cut" "$work/History-journal" "$work/History.journal" | sqlite3 "$work/History" >/dev/null
seed chromium-history-with-journal $((chromium_history | with_side)) "$work/History.cut" "" "$work/History.journal"

database Favicons "
CREATE TABLE favicons(id INTEGER PRIMARY KEY, url LONGVARCHAR NOT NULL, icon_type INTEGER DEFAULT 1);
CREATE TABLE favicon_bitmaps(id INTEGER PRIMARY KEY, icon_id INTEGER NOT NULL, last_updated INTEGER DEFAULT 0,
  image_data BLOB, width INTEGER DEFAULT 0, height INTEGER DEFAULT 0);
CREATE TABLE icon_mapping(id INTEGER PRIMARY KEY, page_url LONGVARCHAR NOT NULL, icon_id INTEGER);
INSERT INTO favicons VALUES (1, 'https://example.org/favicon.ico', 1), (2, 'https://bookmarked.example/i.ico', 1);
INSERT INTO favicon_bitmaps VALUES (1, 1, 5, x'89504e470d0a1a0a', 16, 16), (2, 2, 6, x'89504e47', 16, 16);
INSERT INTO icon_mapping VALUES (1, 'https://example.org/', 1), (2, 'https://bookmarked.example/', 2);"
seed chromium-favicons $((chromium_favicons | with_bookmarks)) "$work/Favicons" "$work/Bookmarks"

database Cookies "
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE cookies(creation_utc INTEGER NOT NULL, host_key TEXT NOT NULL, top_frame_site_key TEXT NOT NULL,
  name TEXT NOT NULL, value TEXT NOT NULL, encrypted_value BLOB NOT NULL, path TEXT NOT NULL,
  expires_utc INTEGER NOT NULL, UNIQUE (host_key, top_frame_site_key, name, path));
INSERT INTO cookies VALUES (1, '.example.org', '', 'sid', '', x'763130', '/', 2),
  (2, 'news.example.com', '', 'id', '', x'763130', '/', 3);"
seed chromium-cookies $chromium_cookies "$work/Cookies"

database "Web Data" "
CREATE TABLE autofill(name VARCHAR, value VARCHAR, value_lower VARCHAR, date_created INTEGER DEFAULT 0,
  date_last_used INTEGER DEFAULT 0, count INTEGER DEFAULT 1, PRIMARY KEY (name, value));
CREATE TABLE autofill_sync_metadata(model_type INTEGER NOT NULL, storage_key VARCHAR NOT NULL, value BLOB,
  PRIMARY KEY (model_type, storage_key));
INSERT INTO autofill VALUES ('q', 'typed words', 'typed words', 1, 2, 3), ('email', 'me@example.org', 'me@example.org', 1, 2, 1);
INSERT INTO autofill_sync_metadata VALUES (6, 'k', x'00'), (7, 'other', x'01');"
seed chromium-web-data $chromium_web_data "$work/Web Data"

firefox_places_schema="
CREATE TABLE moz_origins(id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL, frecency INTEGER NOT NULL);
CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR,
  visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL,
  frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER, guid TEXT, origin_id INTEGER,
  recalc_frecency INTEGER NOT NULL DEFAULT 0);
CREATE TABLE moz_bookmarks(id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER,
  title LONGVARCHAR);
CREATE TABLE moz_historyvisits(id INTEGER PRIMARY KEY, from_visit INTEGER, place_id INTEGER, visit_date INTEGER,
  visit_type INTEGER);
CREATE TABLE moz_inputhistory(place_id INTEGER NOT NULL, input LONGVARCHAR NOT NULL, use_count INTEGER,
  PRIMARY KEY (place_id, input));
CREATE TABLE moz_annos(id INTEGER PRIMARY KEY, place_id INTEGER NOT NULL, anno_attribute_id INTEGER,
  content LONGVARCHAR);
INSERT INTO moz_origins VALUES (1, 'https://', 'example.org', 10), (2, 'https://', 'gone.example', 5);
INSERT INTO moz_places VALUES (1, 'https://example.org/', 'Example', 'gro.elpmaxe.', 2, 0, 1, 100, 5, 'g1', 1, 0),
  (2, 'https://gone.example/page', 'Gone', 'elpmaxe.enog.', 1, 0, 0, 50, 6, 'g2', 2, 0);
INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, 'root'), (2, 1, 1, 1, 'Example');
INSERT INTO moz_historyvisits VALUES (1, 0, 1, 5, 1), (2, 1, 2, 6, 1);
INSERT INTO moz_inputhistory VALUES (2, 'gon', 1);
INSERT INTO moz_annos VALUES (1, 2, 1, 'note');"
database places.sqlite "$firefox_places_schema"
seed firefox-places $firefox_places "$work/places.sqlite"

database favicons.sqlite "
CREATE TABLE moz_icons(id INTEGER PRIMARY KEY, icon_url TEXT NOT NULL, fixed_icon_url_hash INTEGER NOT NULL,
  width INTEGER NOT NULL DEFAULT 0, root INTEGER NOT NULL DEFAULT 0, data BLOB);
CREATE TABLE moz_pages_w_icons(id INTEGER PRIMARY KEY, page_url TEXT NOT NULL, page_url_hash INTEGER NOT NULL);
CREATE TABLE moz_icons_to_pages(page_id INTEGER NOT NULL, icon_id INTEGER NOT NULL, PRIMARY KEY (page_id, icon_id));
INSERT INTO moz_icons VALUES (1, 'https://example.org/kept.ico', 1, 16, 0, x'00'),
  (2, 'https://example.org/visited.ico', 2, 16, 0, x'00'), (3, 'https://example.org/favicon.ico', 3, 16, 1, x'00');
INSERT INTO moz_pages_w_icons VALUES (1, 'https://example.org/kept', 1), (2, 'https://example.org/visited', 2);
INSERT INTO moz_icons_to_pages VALUES (1, 1), (2, 2);"
seed firefox-favicons $firefox_favicons "$work/favicons.sqlite"

database cookies.sqlite "
CREATE TABLE moz_cookies(id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL DEFAULT '', name TEXT, value TEXT,
  host TEXT, path TEXT, expiry INTEGER);
INSERT INTO moz_cookies VALUES (1, '', 'sid', 'abc', '.example.org', '/', 9), (2, '', 'pref', 'x', 'news.example.com', '/', 9);"
seed firefox-cookies $firefox_cookies "$work/cookies.sqlite"

database formhistory.sqlite "
CREATE TABLE moz_formhistory(id INTEGER PRIMARY KEY, fieldname TEXT NOT NULL, value TEXT NOT NULL,
  timesUsed INTEGER, firstUsed INTEGER, lastUsed INTEGER, guid TEXT);
CREATE TABLE moz_deleted_formhistory(id INTEGER PRIMARY KEY, timeDeleted INTEGER, guid TEXT);
INSERT INTO moz_formhistory VALUES (1, 'searchbar-history', 'typed words', 2, 1, 2, 'a'), (2, 'email', 'me@example.org', 1, 1, 1, 'b');
INSERT INTO moz_deleted_formhistory VALUES (1, 5, 'c');"
seed firefox-formhistory $firefox_formhistory "$work/formhistory.sqlite"

ls -l "$out"

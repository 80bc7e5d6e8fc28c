/*
 * Deletes the ranked values under a list's keys in HKEY_CURRENT_USER, first adding a status line
 * for each non-empty entry if the list asks for lines. cleanEnumeratedList picks the keys by the
 * list's place (the key, its direct sub-keys or both), and CleanKey collects, sorts and deletes
 * the values of one key.
 */
#include "cleaners/enumerated_lists.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cleaners/status_list.h"

namespace tv {
namespace {

void CleanKey(CleanerContext& context, const EnumeratedList& list, const std::wstring& key) {
  std::vector<std::pair<EntryRank, std::wstring>> entries;
  // A name that rankEntry gives no rank is not collected and so stays in the registry.
  for (std::wstring& name : context.registryValues.GetRegValueNames(HKEY_CURRENT_USER_, key)) {
    if (std::optional<EntryRank> rank = rankEntry(name, list.names))
      entries.emplace_back(std::move(*rank), std::move(name));
  }
  // The registry lists names in its own order (Windows: as they were made; Wine: by name).
  std::sort(entries.begin(), entries.end());
  for (const auto& [rank, name] : entries) {
    const bool entry = rank.group < 2;  // the order values are never read
    if (entry && list.lines != ListLines::None) {
      // Has to come before the delete below. LastValue is overwritten even by an empty entry,
      // which gets no line.
      context.LastValue = list.lines == ListLines::Text
                              ? context.registryValues.GetRegString(HKEY_CURRENT_USER_, key, name, L"")
                              : context.registryValues.GetRegBinaryText(HKEY_CURRENT_USER_, key, name, L"");
      if (!context.LastValue.empty()) addStatusLine(context.status, L"-->" + context.LastValue);
    }
    context.registryValues.DeleteRegValue(HKEY_CURRENT_USER_, key, name);
  }
}

}  // namespace

void cleanEnumeratedList(CleanerContext& context, const EnumeratedList& list) {
  for (const wchar_t* key : list.keys()) {
    if (list.place != ListPlace::SubKeys) CleanKey(context, list, key);
    if (list.place == ListPlace::Key) continue;
    for (const std::wstring& subKey : context.registryValues.GetRegSubKeyNames(HKEY_CURRENT_USER_, key))
      CleanKey(context, list, std::wstring(key) + L"\\" + subKey);
  }
}

}  // namespace tv

/*
 * Words the closing line of a command-line clean from its counts, and finds the option group that
 * a status line belongs to. The line is assembled from a total and a bracketed list per group,
 * once for erased and once for not erased items.
 */
#include "app/run_summary.h"

#include <numeric>
#include <string_view>

#include "clean/clean_options.h"

namespace tv {
namespace {

std::wstring count(int n, bool withNoun) {
  std::wstring text = std::to_wstring(n);
  if (withNoun) text += n == 1 ? L" item" : L" items";
  return text;
}

std::wstring perGroup(const std::array<int, kOptionGroups.size()>& counts) {
  std::wstring text = L"(";
  for (std::size_t g = 0; g < counts.size(); ++g)
    text += (g == 0 ? L"" : L", ") + std::wstring(kOptionGroups[g].name) + L" " + std::to_wstring(counts[g]);
  return text + L")";
}

}  // namespace

std::wstring summaryLine(const RunCounts& counts, bool preview) {
  const int erased = std::accumulate(counts.erased.begin(), counts.erased.end(), 0);
  // The sum starts from notErasedElsewhere, so the total can exceed the groups' figures: 1 in
  // Windows and 2 elsewhere give 3.
  const int notErased = std::accumulate(counts.notErased.begin(), counts.notErased.end(), counts.notErasedElsewhere);
  return std::wstring(preview ? L"Would erase " : L"Erased ") + count(erased, true) + L" " + perGroup(counts.erased) +
         (preview ? L"; would not erase " : L"; not erased ") + count(notErased, false) + L" " +
         perGroup(counts.notErased) + L".";
}

// The whole line must match; a longer line gives -1.
int groupOfStatusLine(const std::wstring& line) {
  for (const CleanOption& option : kCleanOptions)
    if (line == option.status) return static_cast<int>(option.group);
  return -1;
}

}  // namespace tv

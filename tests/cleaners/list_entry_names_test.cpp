// Which value names make up a list, and their order.
#include "cleaners/list_entry_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tv {
namespace {

// Checks rankEntry, which tells from an EntryNames pattern whether a value name belongs to a list
// and, if it does, where it sorts. A name outside the list gets no rank; the ranks of the others
// compare with <. The first test tries single names against five patterns, the second sorts a
// mixed list by rank.
TEST(ListEntryNames, OnlyTheListsOwnNamesMatch) {
  // Both bounds are included and leading zeros are refused: "url1" and "url100" match, "url0",
  // "url101" and "url01" do not.
  const EntryNames url{.numbers = {.prefix = L"url", .first = 1, .last = 100}};
  // With no last number given there is no upper limit: even a number of 24 digits matches, which
  // no 64-bit integer could hold.
  const EntryNames any{.numbers = {.prefix = L""}, .mruListEx = true};
  // A digit count fixes the width, so zeros in front are required here: "042" matches, "42" and
  // "0000" do not.
  const EntryNames threeDigits{.numbers = {.prefix = L"", .first = 0, .last = 999, .digits = 3}};
  // The cases "{" and "`" are the ASCII neighbours of "z" and "a", and so test both ends of the
  // letter range.
  const EntryNames lettered{.numbers = {.prefix = L""}, .lastLetter = L'z', .mruList = true, .mruListEx = true};
  // Numbers left at their default match none, so "0" is outside this list, and the letters stop at
  // "j".
  const EntryNames toJ{.numbers = {}, .lastLetter = L'j', .mruList = true};
  const struct {
    const EntryNames* names;
    const wchar_t* name;
    bool inList;
  } cases[] = {
      {&url, L"url1", true},
      {&url, L"URL7", true},
      {&url, L"Url100", true},
      {&url, L"url0", false},
      {&url, L"url101", false},
      {&url, L"url01", false},
      {&url, L"url1a", false},
      {&url, L"url+1", false},
      {&url, L"url-1", false},
      {&url, L"url", false},
      {&url, L"url 1", false},
      {&url, L"xurl1", false},
      {&url, L"1", false},
      {&url, L"url\uff11", false},
      {&url, L"MRUListEx", false},
      {&any, L"0", true},
      {&any, L"7", true},
      {&any, L"101", true},
      {&any, L"4294967296", true},
      {&any, L"123456789012345678901234", true},
      {&any, L"01", false},
      {&any, L"00", false},
      {&any, L"", false},
      {&any, L"1a", false},
      {&any, L"a", false},
      {&any, L"MRUListEx", true},
      {&any, L"mrulistex", true},
      {&any, L"MRUListExtra", false},
      {&any, L"MRUList", false},
      {&threeDigits, L"000", true},
      {&threeDigits, L"042", true},
      {&threeDigits, L"999", true},
      {&threeDigits, L"00", false},
      {&threeDigits, L"0000", false},
      {&threeDigits, L"1000", false},
      {&threeDigits, L"42", false},
      {&lettered, L"a", true},
      {&lettered, L"Z", true},
      {&lettered, L"aa", false},
      {&lettered, L"{", false},
      {&lettered, L"`", false},
      {&lettered, L"MRUList", true},
      {&lettered, L"MRUListEx", true},
      {&lettered, L"12", true},
      {&toJ, L"j", true},
      {&toJ, L"k", false},
      {&toJ, L"0", false},
      {&toJ, L"MRUListEx", false},
      {&toJ, L"\u00e0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.name)));
    EXPECT_EQ(rankEntry(c.name, *c.names).has_value(), c.inList);
  }
}

TEST(ListEntryNames, LettersComeFirstThenNumbersByValueThenTheOrderValues) {
  const EntryNames names{.numbers = {.prefix = L"File"}, .lastLetter = L'z', .mruList = true, .mruListEx = true};
  std::vector<std::wstring> given = {L"MRUListEx",        L"File10", L"b",     L"FILE9",    L"MRUList",
                                     L"File100000000000", L"A",      L"File0", L"file99999"};
  // The comparison dereferences each rank, so every name given here must match the pattern.
  std::sort(given.begin(), given.end(),
            [&](const std::wstring& x, const std::wstring& y) { return *rankEntry(x, names) < *rankEntry(y, names); });
  // Numbers go by value and not as text, where "File10" would come ahead of "File9". Case plays no
  // part, so "FILE9" stands between "File0" and "File10".
  EXPECT_EQ(given, (std::vector<std::wstring>{L"A", L"b", L"File0", L"FILE9", L"File10", L"file99999",
                                              L"File100000000000", L"MRUList", L"MRUListEx"}));
}

}  // namespace
}  // namespace tv

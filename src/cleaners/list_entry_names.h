// Which value names of a key make up a most-recently-used list: numbered
// entries, lettered entries and the values that record their order. Names
// compare as the registry compares them, ASCII letters in either case.
#pragma once
#include <compare>
#include <cstddef>
#include <optional>
#include <string>

namespace tv {

inline constexpr int kAnyNumber = -1;

// Numbered entries: the prefix followed by the number in decimal digits only.
struct NumberedNames {
  const wchar_t* prefix = nullptr;  // nullptr: the list has no numbered entries
  int first = 0;
  int last = kAnyNumber;  // kAnyNumber: no end
  int digits = 0;         // 0: as many as the number needs, no leading zero; else exactly this many
};

struct EntryNames {
  NumberedNames numbers;
  wchar_t lastLetter = 0;  // lettered entries from "a" up to this letter; 0: none
  bool mruList = false;    // "MRUList", the order of the letters
  bool mruListEx = false;  // "MRUListEx", the order of the numbers
};

// An entry's place in its list: the letters in order, then the numbers from
// the smallest, then the order values.
struct EntryRank {
  int group = 0;
  std::size_t length = 0;
  std::wstring text;
  auto operator<=>(const EntryRank&) const = default;
};

// The name's place in the list, or nothing when the name is no part of it.
std::optional<EntryRank> rankEntry(const std::wstring& name, const EntryNames& names);

}  // namespace tv

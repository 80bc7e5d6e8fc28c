// Recent-file lists that programs keep as numbered values under the current
// user's key: read each index of the range, report the ones with text, delete
// every name tried.
#pragma once
#include <array>
#include <span>

#include "cleaners/cleaner_context.h"

namespace tv {

struct NumberedList {
  std::array<const wchar_t*, 3> keySlots;  // handled in this order within each index
  int keyCount;
  const wchar_t* prefix;  // the value name is the prefix followed by the index
  int firstIndex;         // every list ends at index 100
  std::span<const wchar_t* const> keys() const { return {keySlots.data(), static_cast<std::size_t>(keyCount)}; }
};

inline constexpr int kLastIndex = 100;

void cleanNumberedList(CleanerContext& context, const NumberedList& list);

}  // namespace tv

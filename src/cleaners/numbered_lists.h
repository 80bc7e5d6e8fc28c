// The recent-file lists that programs keep as numbered values under the
// current user's key: read each index of the range, report the ones with
// text, delete every name tried.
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

// The nine lists, by the window's cleaner that erases each.
namespace numbered_lists {
inline constexpr NumberedList VBR{{L"Software\\Microsoft\\Visual Basic\\6.0\\RecentFiles",
                                   L"Software\\Microsoft\\Visual Basic\\5.0\\RecentFiles"},
                                  2, L"", 1};
inline constexpr NumberedList Cover{{L"Software\\Ahead\\Cover Designer\\Recent File List"}, 1, L"file", 1};
inline constexpr NumberedList nero{{L"Software\\Ahead\\Nero - Burning Rom\\Recent File List"}, 1, L"file", 1};
inline constexpr NumberedList Rar{{L"Software\\WinRAR\\ArcHistory", L"Software\\WinRAR\\DialogEditHistory\\ArcName",
                                   L"Software\\WinRAR\\DialogEditHistory\\ExtrPath"},
                                  3, L"", 0};
inline constexpr NumberedList Zip{{L"Software\\Nico Mak Computing\\WinZip\\filemenu"}, 1, L"filemenu", 1};
inline constexpr NumberedList Word{
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\WordPad 2.0\\Recent File List"}, 1, L"File", 1};
inline constexpr NumberedList Paint{
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List"}, 1, L"File", 1};
inline constexpr NumberedList WM{{L"Software\\Microsoft\\MediaPlayer\\Player\\RecentURLList"}, 1, L"URL", 0};
// The trailing backslash is part of the key path handed to the registry.
inline constexpr NumberedList Typed{{L"Software\\Microsoft\\Internet Explorer\\TypedURLs\\"}, 1, L"url", 1};
}  // namespace numbered_lists

void cleanNumberedList(CleanerContext& context, const NumberedList& list);

}  // namespace tv

// The most-recently-used lists that later Windows keep, read by listing their
// keys' value names: numbered entries with any gaps and, where the list has
// no end, any number; lettered entries; and the values that record their
// order. Only the list's own values go; every other value, every sub-key and
// the keys themselves stay.
#pragma once
#include <array>
#include <cstddef>
#include <span>

#include "cleaners/cleaner_context.h"
#include "cleaners/list_entry_names.h"

namespace tv {

// Where the list's values are: in each key named, in each of its immediate
// sub-keys, or in both.
enum class ListPlace { Key, SubKeys, KeyAndSubKeys };

// What each entry writes to the status list.
enum class ListLines {
  None,       // nothing; the values are deleted unread
  Text,       // its text, read as every other list reads it (GetRegString)
  Utf16Text,  // the UTF-16 text of a REG_BINARY value, or a string's own text (GetRegBinaryText)
};

struct EnumeratedList {
  std::array<const wchar_t*, 5> keySlots{};  // under HKEY_CURRENT_USER, handled in this order
  ListPlace place = ListPlace::Key;
  EntryNames names;
  ListLines lines = ListLines::None;
  std::span<const wchar_t* const> keys() const {
    std::size_t count = 0;
    while (count < keySlots.size() && keySlots[count] != nullptr) ++count;
    return {keySlots.data(), count};
  }
};

namespace enumerated_lists {
// Typed Urls: when each typed address was typed.
inline constexpr EnumeratedList TypedUrlTimes{.keySlots = {L"Software\\Microsoft\\Internet Explorer\\TypedURLsTime"},
                                              .names = {.numbers = {.prefix = L"url", .first = 1, .last = 100}}};
// Recent Documents: the numbered recent documents, in the key and in its per-type sub-keys.
inline constexpr EnumeratedList RecentDocsNumbered{
    .keySlots = {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs"},
    .place = ListPlace::KeyAndSubKeys,
    .names = {.numbers = {.prefix = L""}, .mruListEx = true}};
// Recent Documents: the files the open and save dialogs chose, per type.
inline constexpr EnumeratedList OpenSaveDialogs{
    .keySlots = {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU",
                 L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSavePidlMRU"},
    .place = ListPlace::SubKeys,
    .names = {.numbers = {.prefix = L""}, .lastLetter = L'z', .mruList = true, .mruListEx = true}};
// Recent Documents: the programs that last used the dialogs and their folders.
inline constexpr EnumeratedList LastVisitedDialogs{
    .keySlots = {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\LastVisitedMRU",
                 L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\LastVisitedPidlMRU"},
    .names = {.numbers = {.prefix = L""}, .lastLetter = L'z', .mruList = true, .mruListEx = true}};
// Run: the paths typed into the address bar.
inline constexpr EnumeratedList TypedPaths{
    .keySlots = {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\TypedPaths"},
    .names = {.numbers = {.prefix = L"url", .first = 1, .last = 50}},
    .lines = ListLines::Text};
// Searched Files: the searches typed into the search box.
inline constexpr EnumeratedList WordWheelQuery{
    .keySlots = {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\WordWheelQuery"},
    .names = {.numbers = {.prefix = L""}, .mruListEx = true},
    .lines = ListLines::Utf16Text};
// Searched Files: the search assistant's file names and words.
inline constexpr EnumeratedList SearchAssistant{
    .keySlots = {L"Software\\Microsoft\\Search Assistant\\ACMru\\5603",
                 L"Software\\Microsoft\\Search Assistant\\ACMru\\5604"},
    .names = {.numbers = {.prefix = L"", .first = 0, .last = 999, .digits = 3}},
    .lines = ListLines::Text};
// Media Player: the recent files.
inline constexpr EnumeratedList MediaPlayerFiles{
    .keySlots = {L"Software\\Microsoft\\MediaPlayer\\Player\\RecentFileList"},
    .names = {.numbers = {.prefix = L"File", .first = 0, .last = 100}},
    .lines = ListLines::Text};
// WordPad: the recent files of the WordPad that came after WordPad 2.0.
inline constexpr EnumeratedList WordPadFiles{
    .keySlots = {L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad\\Recent File List"},
    .names = {.numbers = {.prefix = L"File", .first = 1, .last = 100}},
    .lines = ListLines::Text};
// WinRAR: the other histories of its dialogs.
inline constexpr EnumeratedList RarDialogs{
    .keySlots = {L"Software\\WinRAR\\DialogEditHistory\\ArcCmtName",
                 L"Software\\WinRAR\\DialogEditHistory\\FindArcNames",
                 L"Software\\WinRAR\\DialogEditHistory\\FindNames", L"Software\\WinRAR\\DialogEditHistory\\FindText",
                 L"Software\\WinRAR\\DialogEditHistory\\WizArcName"},
    .names = {.numbers = {.prefix = L"", .first = 0, .last = 100}},
    .lines = ListLines::Text};
}  // namespace enumerated_lists

// Lists each key's value names first, then reads (where the list has lines)
// and deletes each entry in its list's order, the order values last.
void cleanEnumeratedList(CleanerContext& context, const EnumeratedList& list);

}  // namespace tv

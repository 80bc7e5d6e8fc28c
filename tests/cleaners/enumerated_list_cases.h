// The lists read by enumeration, run on the stand-in registry and on the real
// one under Wine. Each row spells its keys and names as the programs that keep
// them write them (not taken from the program's table), seeds entries with
// gaps, high numbers and names in other case, and canaries in every key: names
// just outside the list's pattern, a setting and a sub-key.
#pragma once
#include <string>
#include <vector>

#include "cleaners/enumerated_lists.h"
#include "tests/cleaners/registry_list_cases.h"

namespace tv::enumerated_list_cases {

using registry_list_cases::Expected;
using registry_list_cases::ListCase;
using registry_list_cases::setText;
using registry_list_cases::sorted;
using registry_list_cases::TestHive;
using registry_list_cases::Wide;

constexpr int kNoEnd = -1;

// What a row's test knows of its list.
struct Row {
  const char* option;
  const EnumeratedList* list;
  std::vector<std::string> keys;
  // Sub-keys made under each key; where the list is in sub-keys, its entries go there.
  std::vector<std::string> subKeys;
  bool inKey;      // entries in the key itself
  bool inSubKeys;  // entries in each immediate sub-key
  std::string prefix;
  int first;
  int last;    // kNoEnd: any number
  int digits;  // 0: no leading zero
  bool letters;
  bool mruList;
  bool mruListEx;
  ListLines lines;
};

inline std::string Number(const Row& row, long long n) {
  std::string digits = std::to_string(n);
  if (row.digits > 0) digits.insert(0, row.digits - digits.size(), '0');
  return digits;
}

inline std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// UTF-16 bytes of ASCII text, as REG_BINARY holds a search.
inline std::string Utf16(const std::string& text, bool terminated = true) {
  std::string bytes;
  for (char c : text) bytes += std::string{c, '\0'};
  if (terminated) bytes += std::string(2, '\0');
  return bytes;
}

// Names that must stay in a key holding the row's entries.
inline std::vector<std::string> Neighbours(const Row& row) {
  const std::string& p = row.prefix;
  std::vector<std::string> names = {"MRUListExtra", "Settings", p + "1a", p + "+1", p + "01"};
  if (row.digits > 0) names.push_back(p + "0001");
  if (!p.empty()) names.push_back(p);
  if (row.first > 0) names.push_back(p + Number(row, row.first - 1));
  if (row.last != kNoEnd) names.push_back(p + std::to_string(row.last + 1));
  if (!row.mruList) names.push_back("MRUList");
  if (!row.mruListEx) names.push_back("MRUListEx");
  names.push_back(row.letters ? "aa" : "a");
  return names;
}

// Seeds one key's entries and neighbours; returns the lines its entries give, in order.
inline std::vector<std::wstring> SeedEntries(const Row& row, TestHive& hive, const std::string& key,
                                             const std::string& tag, Expected& expected) {
  std::vector<std::wstring> lines;
  auto entry = [&](const std::string& name, const std::string& text) {
    if (row.lines == ListLines::Utf16Text)
      hive.set(key, name, REG_BINARY_, Utf16(text));
    else
      setText(hive, key, name, text);
    if (row.lines != ListLines::None) lines.push_back(L"-->" + Wide(text));
  };
  if (row.letters) {
    for (const char* letter : {"a", "C", "z"}) entry(letter, row.option + std::string(" ") + tag + " letter " + letter);
  }
  // The first number, one after a gap (its prefix in other case) and the last;
  // where the list has no end, numbers far past 100.
  std::vector<std::pair<std::string, long long>> numbers = {{row.prefix, row.first},
                                                            {Upper(row.prefix), row.first + 2}};
  if (row.last != kNoEnd) {
    numbers.push_back({row.prefix, row.last});
  } else {
    numbers.push_back({row.prefix, 150});
    numbers.push_back({row.prefix, 4294967296LL});
  }
  for (const auto& [prefix, n] : numbers)
    entry(prefix + Number(row, n), "C:\\Docs\\" + std::string(row.option) + " " + tag + " n" + std::to_string(n));
  if (row.mruList) setText(hive, key, "MRUList", "zca");
  if (row.mruListEx) hive.set(key, "MRUListEx", REG_BINARY_, std::string("\x02\0\0\0\xff\xff\xff\xff", 8));
  const std::vector<std::string> neighbours = Neighbours(row);
  for (const std::string& name : neighbours) {
    if (name == "Settings")
      hive.set(key, name, REG_DWORD_, std::string("\x0a\0\0\0", 4));
    else
      setText(hive, key, name, "keep " + name);
  }
  expected.namesLeft[key] = sorted(neighbours);
  return lines;
}

inline ListCase Listed(const Row& row) {
  auto seed = [row](TestHive& hive) {
    Expected expected;
    for (std::size_t k = 0; k < row.keys.size(); ++k) {
      const std::string& key = row.keys[k];
      const std::string tag = "key" + std::to_string(k);
      if (row.inKey) {
        for (std::wstring& line : SeedEntries(row, hive, key, tag, expected)) expected.lines.push_back(line);
      } else {
        // Entries in the key itself are not the list's: they stay.
        setText(hive, key, "a", "keep");
        setText(hive, key, row.prefix + Number(row, row.first), "keep");
        setText(hive, key, "MRUListEx", "keep");
        expected.namesLeft[key] = sorted({"a", row.prefix + Number(row, row.first), "MRUListEx"});
      }
      // A sub-key below the last level the list reaches keeps a value named like an entry.
      std::vector<std::string> levels = {key};
      if (row.inSubKeys) {
        levels.clear();
        for (const std::string& sub : row.subKeys) {
          const std::string subKey = key + "\\" + sub;
          for (std::wstring& line : SeedEntries(row, hive, subKey, tag + " " + sub, expected))
            expected.lines.push_back(line);
          levels.push_back(subKey);
        }
      }
      for (const std::string& level : levels) {
        const std::string keep = level + "\\Keep";
        setText(hive, keep, row.prefix + Number(row, row.first), "keep sub-key");
        expected.namesLeft[keep] = {row.prefix + Number(row, row.first)};
      }
    }
    return expected;
  };
  const EnumeratedList* list = row.list;
  return {row.option, [list](CleanerContext& c) { cleanEnumeratedList(c, *list); }, seed};
}

constexpr const char* kExplorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";

inline std::string Explorer(const std::string& rest) { return kExplorer + rest; }

// Every row of the table, keys and names as Windows XP to 11 and the programs write them.
inline std::vector<Row> Rows() {
  namespace el = enumerated_lists;
  const std::string rar = "Software\\WinRAR\\DialogEditHistory\\";
  const std::vector<std::string> none;
  return {
      {"Typed Urls times",
       &el::TypedUrlTimes,
       {"Software\\Microsoft\\Internet Explorer\\TypedURLsTime"},
       none,
       true,
       false,
       "url",
       1,
       100,
       0,
       false,
       false,
       false,
       ListLines::None},
      {"Recent Documents numbered",
       &el::RecentDocsNumbered,
       {Explorer("RecentDocs")},
       {".txt", "Folder"},
       true,
       true,
       "",
       0,
       kNoEnd,
       0,
       false,
       false,
       true,
       ListLines::None},
      {"Recent Documents open and save",
       &el::OpenSaveDialogs,
       {Explorer("ComDlg32\\OpenSaveMRU"), Explorer("ComDlg32\\OpenSavePidlMRU")},
       {"*", "txt"},
       false,
       true,
       "",
       0,
       kNoEnd,
       0,
       true,
       true,
       true,
       ListLines::None},
      {"Recent Documents last visited",
       &el::LastVisitedDialogs,
       {Explorer("ComDlg32\\LastVisitedMRU"), Explorer("ComDlg32\\LastVisitedPidlMRU")},
       none,
       true,
       false,
       "",
       0,
       kNoEnd,
       0,
       true,
       true,
       true,
       ListLines::None},
      {"Run typed paths",
       &el::TypedPaths,
       {Explorer("TypedPaths")},
       none,
       true,
       false,
       "url",
       1,
       50,
       0,
       false,
       false,
       false,
       ListLines::Text},
      {"Searched word wheel",
       &el::WordWheelQuery,
       {Explorer("WordWheelQuery")},
       none,
       true,
       false,
       "",
       0,
       kNoEnd,
       0,
       false,
       false,
       true,
       ListLines::Utf16Text},
      {"Searched assistant",
       &el::SearchAssistant,
       {"Software\\Microsoft\\Search Assistant\\ACMru\\5603", "Software\\Microsoft\\Search Assistant\\ACMru\\5604"},
       none,
       true,
       false,
       "",
       0,
       999,
       3,
       false,
       false,
       false,
       ListLines::Text},
      {"Media Player files",
       &el::MediaPlayerFiles,
       {"Software\\Microsoft\\MediaPlayer\\Player\\RecentFileList"},
       none,
       true,
       false,
       "File",
       0,
       100,
       0,
       false,
       false,
       false,
       ListLines::Text},
      {"WordPad files",
       &el::WordPadFiles,
       {"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad\\Recent File List"},
       none,
       true,
       false,
       "File",
       1,
       100,
       0,
       false,
       false,
       false,
       ListLines::Text},
      {"WinRAR dialogs",
       &el::RarDialogs,
       {rar + "ArcCmtName", rar + "FindArcNames", rar + "FindNames", rar + "FindText", rar + "WizArcName"},
       none,
       true,
       false,
       "",
       0,
       100,
       0,
       false,
       false,
       false,
       ListLines::Text},
  };
}

inline std::vector<ListCase> RowCases() {
  std::vector<ListCase> cases;
  for (const Row& row : Rows()) cases.push_back(Listed(row));
  return cases;
}

constexpr const char* kWordWheelKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\WordWheelQuery";

// Searches of every shape: UTF-16 text read to its first zero unit, however
// long, with or without a terminator; no line for no text; all deleted.
inline ListCase Searches() {
  auto seed = [](TestHive& hive) {
    Expected expected;
    const std::string longText(300, 'w');
    const struct {
      const char* name;
      DWORD type;
      std::string data;
      std::wstring line;  // empty: no line
    } values[] = {
        {"0", REG_BINARY_, Utf16("first"), L"-->first"},
        {"1", REG_BINARY_, Utf16(longText), L"-->" + Wide(longText)},  // 602 bytes
        {"2", REG_BINARY_, Utf16("no end", false), L"-->no end"},
        {"3", REG_BINARY_, Utf16("odd", false) + "x", L"-->odd"},  // the odd last byte is no unit
        {"4", REG_BINARY_, Utf16("cut") + Utf16("after"), L"-->cut"},
        {"5", REG_BINARY_, Utf16(""), L""},
        {"6", REG_BINARY_, std::string(), L""},
        {"7", REG_BINARY_, std::string("x"), L""},                          // a single byte: no unit at all
        {"8", REG_SZ_, std::string("plain text\0", 11), L"-->plain text"},  // a string: its own text
        {"9", REG_BINARY_, std::string("\xe9\0\x3a\x04\0\0", 6), L"-->\u00e9\u043a"},
        {"10", REG_EXPAND_SZ_, std::string("%TEMP%\\x\0", 9), L"-->%TEMP%\\x"},  // not expanded
        {"11", REG_DWORD_, std::string("\x41\0\0\0", 4), L""},                   // no text at all
        {"250", REG_BINARY_, Utf16("far past a hundred"), L"-->far past a hundred"},
    };
    for (const auto& v : values) {
      hive.set(kWordWheelKey, v.name, v.type, v.data);
      if (!v.line.empty()) expected.lines.push_back(v.line);
    }
    expected.namesLeft[kWordWheelKey] = {};
    return expected;
  };
  return {"Searched word wheel, searches of every shape",
          [](CleanerContext& c) { cleanEnumeratedList(c, enumerated_lists::WordWheelQuery); }, seed};
}

inline std::vector<ListCase> AllCases() {
  std::vector<ListCase> all = RowCases();
  all.push_back(Searches());
  return all;
}

}  // namespace tv::enumerated_list_cases

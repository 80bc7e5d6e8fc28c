// The registry list cleaners' cases, run on the stand-in registry and on the
// real one under Wine. Each case seeds a hive, runs one cleaner and says what
// lines it must write, in order, and which values must be left.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cleaners/cleaners.h"
#include "cleaners/recent_documents.h"
#include "platform/win_types.h"

namespace tv::registry_list_cases {

// The hive a case seeds and reads back, under HKEY_CURRENT_USER; key paths as
// the program passes them (a trailing backslash names the same key).
class TestHive {
 public:
  virtual ~TestHive() = default;
  virtual void set(const std::string& key, const std::string& name, DWORD type, const std::string& data) = 0;
  // The key's value names, in any order; empty for a missing key.
  virtual std::vector<std::string> names(const std::string& key) = 0;
  // Makes a key refuse opening with write rights (it can still be read).
  virtual void refuseFullAccess(const std::string& key) = 0;
};

// A key path with its doubled and trailing backslashes taken out: the key a
// path with them names.
inline std::string plainKey(const std::string& key) {
  std::string out;
  for (char c : key)
    if (c != '\\' || (!out.empty() && out.back() != '\\')) out += c;
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

inline void setText(TestHive& hive, const std::string& key, const std::string& name, const std::string& text) {
  hive.set(key, name, REG_SZ_, text + std::string(1, '\0'));
}

inline std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// What a run must give: the lines in the order written, and per key the value
// names left (sorted).
struct Expected {
  std::vector<std::wstring> lines;
  std::map<std::string, std::vector<std::string>> namesLeft;
};

struct ListCase {
  const char* cleaner;
  std::function<void(CleanerContext&)> run;
  std::function<Expected(TestHive&)> seed;
};

inline std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A numbered list: values at the first index, two past it (a gap between) and
// at 100 under every key, and neighbours that must stay: the name one past 100,
// the name at index 0 when the list starts at 1, "MRUList", and a sub-key.
inline ListCase Numbered(const char* cleaner, Cleaner& clean, std::vector<std::string> keys, std::string prefix,
                         int first) {
  auto seed = [=](TestHive& hive) {
    Expected expected;
    for (int n : {first, first + 2, 100}) {
      for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string text =
            "C:\\Docs\\" + std::string(cleaner) + " key" + std::to_string(k) + " n" + std::to_string(n) + ".txt";
        setText(hive, keys[k], prefix + std::to_string(n), text);
        expected.lines.push_back(L"-->" + Wide(text));
      }
    }
    for (const std::string& key : keys) {
      std::vector<std::string> left = {prefix + "101", "MRUList"};
      if (first == 1) left.push_back(prefix + "0");
      for (const std::string& name : left) setText(hive, key, name, "keep " + name);
      setText(hive, key + "\\Keep", prefix + std::to_string(first), "keep sub-key");
      expected.namesLeft[key] = sorted(left);
      expected.namesLeft[key + "\\Keep"] = {prefix + std::to_string(first)};
    }
    return expected;
  };
  return {cleaner, clean, seed};
}

// The nine numbered lists, keys and names as the programs that keep them write them.
inline std::vector<ListCase> NumberedCases() {
  return {
      Numbered("VBR", VBR,
               {"Software\\Microsoft\\Visual Basic\\6.0\\RecentFiles",
                "Software\\Microsoft\\Visual Basic\\5.0\\RecentFiles"},
               "", 1),
      Numbered("Cover", Cover, {"Software\\Ahead\\Cover Designer\\Recent File List"}, "file", 1),
      Numbered("nero", nero, {"Software\\Ahead\\Nero - Burning Rom\\Recent File List"}, "file", 1),
      Numbered("Rar", Rar,
               {"Software\\WinRAR\\ArcHistory", "Software\\WinRAR\\DialogEditHistory\\ArcName",
                "Software\\WinRAR\\DialogEditHistory\\ExtrPath"},
               "", 0),
      Numbered("Zip", Zip, {"Software\\Nico Mak Computing\\WinZip\\filemenu"}, "filemenu", 1),
      Numbered("Word", Word, {"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\WordPad 2.0\\Recent File List"},
               "File", 1),
      Numbered("Paint", Paint, {"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List"},
               "File", 1),
      Numbered("WM", WM, {"Software\\Microsoft\\MediaPlayer\\Player\\RecentURLList"}, "URL", 0),
      Numbered("Typed", Typed, {"Software\\Microsoft\\Internet Explorer\\TypedURLs\\"}, "url", 1),
  };
}

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";
constexpr const char* kSearchKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU\\";
constexpr const char* kRecentKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs\\";

// Run and Searched: "a" to "c" with text, "d" empty (deleted without a line),
// "j" the last letter read; "k", other names and a sub-key stay.
inline ListCase Reported(const char* cleaner, Cleaner& clean, const std::string& key) {
  auto seed = [=](TestHive& hive) {
    Expected expected;
    for (const char* letter : {"a", "b", "c", "j"}) {
      const std::string text = std::string(cleaner) + " entry " + letter + "\\1";
      setText(hive, key, letter, text);
      expected.lines.push_back(L"-->" + Wide(text));
    }
    setText(hive, key, "d", "");
    setText(hive, key, "MRUList", "jcba");
    for (const char* name : {"k", "a1", "Other"}) setText(hive, key, name, "keep");
    setText(hive, key + "\\Sub", "a", "keep");
    expected.namesLeft[key] = sorted({"k", "a1", "Other"});
    expected.namesLeft[key + "\\Sub"] = {"a"};
    return expected;
  };
  return {cleaner, clean, seed};
}

// Recent documents: every letter to "z", "MRUList" and the order of the
// numbered list of later systems, "MRUListEx", go unread, without a line;
// other names and the per-type sub-keys' lettered values stay.
inline ListCase RecentDocs() {
  auto seed = [](TestHive& hive) {
    Expected expected;
    for (char letter = 'a'; letter <= 'z'; ++letter)
      hive.set(kRecentKey, std::string(1, letter), REG_BINARY_, std::string("d\0o\0c\0", 6) + letter);
    setText(hive, kRecentKey, "MRUList", "zyx");
    hive.set(kRecentKey, "MRUListEx", REG_BINARY_, std::string("\0\0\0\0", 4));
    setText(hive, std::string(kRecentKey) + ".txt", "a", "keep");
    expected.namesLeft[kRecentKey] = {};
    expected.namesLeft[std::string(kRecentKey) + ".txt"] = {"a"};
    return expected;
  };
  return {"Recent", clearRecentDocumentsLists, seed};
}

inline std::vector<ListCase> LetteredCases() {
  return {Reported("Run", Run, kRunKey), Reported("Searched", Searched, kSearchKey), RecentDocs()};
}

constexpr const char* kZipKey = "Software\\Nico Mak Computing\\WinZip\\filemenu";

// Values of every shape under one list: what is read is reported as far as its
// first zero byte, what cannot be read gets no line; all of them are deleted.
inline ListCase OddValues() {
  auto seed = [](TestHive& hive) {
    Expected expected;
    const std::string t126(126, 'x'), t127(127, 'y'), t128(128, 'z');
    const struct {
      DWORD type;
      std::string data;
      std::wstring line;  // empty: no line
    } values[] = {
        {REG_SZ_, t126 + '\0', L"-->" + Wide(t126)},  // 127 bytes
        {REG_SZ_, t127 + '\0', L"-->" + Wide(t127)},  // 128 bytes: read whole
        {REG_SZ_, t128 + '\0', L""},                  // 129 bytes: too long to read
        {REG_DWORD_, std::string("\x41\0\0\0", 4), L"-->A"},
        {REG_MULTI_SZ_, std::string("one\0two\0\0", 9), L"-->one"},
        {REG_EXPAND_SZ_, std::string("%TEMP%\\x\0", 9), L"-->%TEMP%\\x"},
        {REG_BINARY_, std::string("bin\0ary", 7), L"-->bin"},
        {REG_SZ_, std::string(1, '\0'), L""},  // empty text
        {REG_DWORD_, std::string(4, '\0'), L""},
    };
    int index = 1;
    for (const auto& v : values) {
      hive.set(kZipKey, "filemenu" + std::to_string(index++), v.type, v.data);
      if (!v.line.empty()) expected.lines.push_back(v.line);
    }
    expected.namesLeft[kZipKey] = {};
    return expected;
  };
  return {"Zip, values of every shape", Zip, seed};
}

// A key the user may read but not write: nothing is read (the open asks for
// full access), nothing is written, nothing is deleted.
inline ListCase ReadOnlyKey() {
  auto seed = [](TestHive& hive) {
    Expected expected;
    setText(hive, kRunKey, "a", "notepad");
    setText(hive, kRunKey, "MRUList", "a");
    hive.refuseFullAccess(kRunKey);
    expected.namesLeft[kRunKey] = {"MRUList", "a"};
    return expected;
  };
  return {"Run on a read-only key", Run, seed};
}

// No key at all: nothing is written and nothing is created.
inline ListCase MissingKey() {
  auto seed = [](TestHive&) {
    Expected expected;
    expected.namesLeft[kZipKey] = {};
    return expected;
  };
  return {"Zip without its key", Zip, seed};
}

inline std::vector<ListCase> FaultCases() { return {OddValues(), ReadOnlyKey(), MissingKey()}; }

inline std::vector<ListCase> AllCases() {
  std::vector<ListCase> all = NumberedCases();
  for (auto group : {LetteredCases(), FaultCases()}) all.insert(all.end(), group.begin(), group.end());
  return all;
}

// Seeds `hive`, runs the case through `runIn` (which gives the cleaner a fresh
// context and returns the lines written) and checks the lines and what is left.
inline void check(const ListCase& c, TestHive& hive,
                  const std::function<std::vector<std::wstring>(const ListCase&)>& runIn) {
  SCOPED_TRACE(c.cleaner);
  const Expected expected = c.seed(hive);
  EXPECT_EQ(runIn(c), expected.lines);
  for (const auto& [key, names] : expected.namesLeft) {
    SCOPED_TRACE(key);
    EXPECT_EQ(sorted(hive.names(key)), names);
  }
}

}  // namespace tv::registry_list_cases

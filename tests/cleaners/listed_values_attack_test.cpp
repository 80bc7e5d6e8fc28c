// The lists read by enumeration and the web storage step, against what other
// programs and odd systems may put in their way: names just beside a list's
// pattern, keys that change while they are cleaned, sub-key names as an ANSI
// code page spells them, keys that refuse writing, very many entries, UTF-16
// texts of every odd shape, and local application data folders named oddly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cleaners/cleaners.h"
#include "cleaners/enumerated_lists.h"
#include "platform/ascii_case.h"
#include "platform/preview/preview_registry.h"
#include "platform/standin/registry_standin.h"
#include "platform/standin/text_standin.h"
#include "platform/watch/watched_registry.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/platform/standin_files_fixture.h"
#include "tests/registry/latin1_text.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using Op = StandinRegistry::Op;

constexpr const char* kExplorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
const std::string kTypedPaths = std::string(kExplorer) + "TypedPaths";
const std::string kWordWheel = std::string(kExplorer) + "WordWheelQuery";
const std::string kOpenSave = std::string(kExplorer) + "ComDlg32\\OpenSavePidlMRU";
constexpr const char* kCanary = "Software\\Vendor\\Precious";

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<std::uint8_t> Utf16Units(const std::vector<char16_t>& units) {
  std::vector<std::uint8_t> bytes;
  for (char16_t u : units)
    bytes.insert(bytes.end(), {static_cast<std::uint8_t>(u & 0xFF), static_cast<std::uint8_t>(u >> 8)});
  return bytes;
}

std::vector<std::uint8_t> Utf16Of(const std::string& ascii, bool terminated = true) {
  std::vector<char16_t> units(ascii.begin(), ascii.end());
  if (terminated) units.push_back(0);
  return Utf16Units(units);
}

std::string Saved(const StandinRegistry& registry) {
  std::ostringstream out;
  registry.save(out);
  return out.str();
}

std::vector<std::wstring> Clean(Registry& registry, const EnumeratedList& list, Text& text, bool sorted = false) {
  CleanerHarness harness(registry, text, sorted);
  cleanEnumeratedList(harness.context, list);
  return harness.lines();
}

std::vector<std::wstring> Clean(Registry& registry, const EnumeratedList& list) {
  Latin1Text text;
  return Clean(registry, list, text);
}

// --- names beside the pattern ---

struct NameCase {
  std::string name;  // as the registry keeps it (the code page's bytes)
  bool entry;        // the list's own: read (where it has lines) and deleted
};

// Seeds each name with a text of its own ("v <name>").
void SeedNames(StandinRegistry& registry, const std::string& key, const std::vector<NameCase>& names, bool binary) {
  for (const NameCase& c : names) {
    const std::string text = "v " + c.name;
    if (binary)
      registry.setValue(HKEY_CURRENT_USER_, key, c.name, REG_BINARY_, Utf16Of(text));
    else
      registry.setString(HKEY_CURRENT_USER_, key, c.name, text);
  }
}

std::vector<std::string> NamesLeft(const std::vector<NameCase>& names) {
  std::vector<std::string> left;
  for (const NameCase& c : names)
    if (!c.entry) left.push_back(c.name);
  std::sort(left.begin(), left.end(),
            [](const std::string& a, const std::string& b) { return lessIgnoringAsciiCase(a, b); });
  return left;
}

TEST(ListedValuesAttack, NamesBesideThePatternStayAndTheEntriesGoInTheirOrder) {
  const std::vector<NameCase> typedPaths = {
      {"URL5", true},
      {"Url6", true},
      {"url50", true},
      {"url05", false},
      {"url+1", false},
      {"url1 ", false},
      {" url1", false},
      {"url-0", false},
      {"url51", false},
      {"url0", false},
      {"url2147483648", false},
      {"url4294967297", false},
      {"url99999999999999999999999999", false},
      {"url\xb9", false},
      {"url\xe9", false},
      {"", false},
      {"MRUListEx", false},
      {"MRUList", false},
      {"urla", false},
      {"ur1", false},
      {"url1\t", false},
      {"url1\x7f", false},
  };
  const std::vector<NameCase> wordWheel = {
      {"mrulistex", true},
      {"0", true},
      {"2147483648", true},
      {"4294967296", true},
      {"99999999999999999999999999999999", true},
      {"7", true},
      {"00", false},
      {"-1", false},
      {"+7", false},
      {"7 ", false},
      {"MRUListEx ", false},
      {"MRUList", false},
      {"", false},
      {"a", false},
      {"\xb2", false},
  };
  StandinRegistry registry;
  SeedNames(registry, kTypedPaths, typedPaths, false);
  SeedNames(registry, kWordWheel, wordWheel, true);
  EXPECT_EQ(Clean(registry, enumerated_lists::TypedPaths),
            (std::vector<std::wstring>{L"-->v URL5", L"-->v Url6", L"-->v url50"}));
  EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, kTypedPaths), NamesLeft(typedPaths));
  // The order values are deleted, never read.
  EXPECT_EQ(Clean(registry, enumerated_lists::WordWheelQuery),
            (std::vector<std::wstring>{L"-->v 0", L"-->v 7", L"-->v 2147483648", L"-->v 4294967296",
                                       L"-->v 99999999999999999999999999999999"}));
  EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, kWordWheel), NamesLeft(wordWheel));
  EXPECT_EQ(registry.openKeyCount(), 0);
}

TEST(ListedValuesAttack, APreviewOfNamesBesideThePatternWritesTheSameLinesAndChangesNothing) {
  const std::vector<NameCase> names = {{"URL5", true}, {"url05", false},          {"url1 ", false},
                                       {"", false},    {"url99999999999", false}, {"url\xe9", false}};
  StandinRegistry previewed, cleaned;
  for (StandinRegistry* registry : {&previewed, &cleaned}) SeedNames(*registry, kTypedPaths, names, false);
  const std::string before = Saved(previewed);
  PreviewRegistry preview(previewed);
  EXPECT_EQ(Clean(preview, enumerated_lists::TypedPaths), Clean(cleaned, enumerated_lists::TypedPaths));
  EXPECT_EQ(Saved(previewed), before);
  EXPECT_EQ(previewed.openKeyCount(), 0);
}

// --- a registry that another program changes, or whose ANSI calls spell names their own way ---

// The stand-in with hooks: each runs before the call it is named for and may change the registry under it.
class ScriptedRegistry : public Registry {
 public:
  explicit ScriptedRegistry(StandinRegistry& inner) : inner_(inner) {}

  std::function<void(const std::string& key, DWORD index)> beforeEnumValue;
  std::function<void(const std::string& key, const std::string& name)> beforeQuery;
  // Names the wide sub-key listing of a key gives after the registry's own.
  std::map<std::string, std::vector<std::wstring>> extraSubKeys;
  // RegQueryValueExA answers this instead of asking the registry, when set.
  std::function<LONG(DWORD* type, std::uint8_t* data, DWORD* cbData)> query;

  LONG RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired, RegKey* result) override {
    const LONG rc = inner_.RegOpenKeyExA(root, subKey, options, samDesired, result);
    if (rc == ERROR_SUCCESS_) paths_[*result] = upperAscii(subKey);
    return rc;
  }
  LONG RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) override {
    return inner_.RegOpenKeyA(root, subKey, result);
  }
  LONG RegQueryValueExA(RegKey key, const std::string& valueName, DWORD* type, std::uint8_t* data,
                        DWORD* cbData) override {
    if (beforeQuery) beforeQuery(paths_[key], valueName);
    if (query && valueName != kSymbolicLinkValue) return query(type, data, cbData);
    return inner_.RegQueryValueExA(key, valueName, type, data, cbData);
  }
  LONG RegQueryValueExW(RegKey key, const std::wstring& valueName, DWORD* type, std::uint8_t* data,
                        DWORD* cbData) override {
    return inner_.RegQueryValueExW(key, valueName, type, data, cbData);
  }
  LONG RegEnumValueA(RegKey key, DWORD index, std::string* name, DWORD* type) override {
    if (beforeEnumValue) beforeEnumValue(paths_[key], index);
    return inner_.RegEnumValueA(key, index, name, type);
  }
  // The extra names as Windows' ANSI call spells them: a full-width letter or
  // sign by its ASCII look-alike, anything else the code page lacks as '?'.
  LONG RegEnumKeyExA(RegKey key, DWORD index, std::string* name) override {
    std::wstring wide;
    const LONG rc = RegEnumKeyExW(key, index, &wide);
    if (rc != ERROR_SUCCESS_) return rc;
    name->clear();
    for (wchar_t c : wide) {
      const auto code = static_cast<unsigned>(c);
      *name += static_cast<char>(code < 0x100 ? code : code >= 0xFF01 && code <= 0xFF5E ? code - 0xFEE0 : '?');
    }
    return rc;
  }
  LONG RegEnumKeyExW(RegKey key, DWORD index, std::wstring* name) override {
    std::wstring own;
    LONG rc = inner_.RegEnumKeyExW(key, index, &own);
    if (rc == ERROR_SUCCESS_) {
      *name = own;
      ownSubKeys_[key] = index + 1;
      return rc;
    }
    const auto extra = extraSubKeys.find(paths_[key]);
    const DWORD past = index - ownSubKeys_[key];
    if (rc != ERROR_NO_MORE_ITEMS_ || extra == extraSubKeys.end() || past >= extra->second.size()) return rc;
    *name = extra->second[past];
    return ERROR_SUCCESS_;
  }
  LONG RegCreateKeyExA(RegKey root, const std::string& subKey, DWORD samDesired, RegKey* result,
                       DWORD* disposition) override {
    return inner_.RegCreateKeyExA(root, subKey, samDesired, result, disposition);
  }
  LONG RegSetValueExA(RegKey key, const std::string& valueName, DWORD type, const std::uint8_t* data,
                      DWORD cbData) override {
    return inner_.RegSetValueExA(key, valueName, type, data, cbData);
  }
  LONG RegDeleteValueA(RegKey key, const std::string& valueName) override {
    return inner_.RegDeleteValueA(key, valueName);
  }
  LONG RegCloseKey(RegKey key) override {
    paths_.erase(key);
    ownSubKeys_.erase(key);
    return inner_.RegCloseKey(key);
  }

 private:
  StandinRegistry& inner_;
  std::map<RegKey, std::string> paths_;
  std::map<RegKey, DWORD> ownSubKeys_;
};

TEST(ListedValuesAttack, AKeyChangedByAnotherProgramWhileItIsCleanedLosesOnlyItsEntries) {
  StandinRegistry registry;
  for (const char* name : {"url1", "url2", "url3", "url4", "url5"})
    registry.setString(HKEY_CURRENT_USER_, kTypedPaths, name, std::string("C:\\") + name);
  registry.setString(HKEY_CURRENT_USER_, kTypedPaths, "Settings", "keep");
  ScriptedRegistry scripted(registry);
  bool changed = false;
  // Once the names are listed and the first is read: entries grow past any
  // buffer or change type, and a new entry and a new setting come.
  scripted.beforeQuery = [&](const std::string&, const std::string& name) {
    if (changed || name == kSymbolicLinkValue) return;
    changed = true;
    registry.setString(HKEY_CURRENT_USER_, kTypedPaths, "url3", std::string(5000, 'L'));
    registry.setString(HKEY_CURRENT_USER_, kTypedPaths, "url9", "C:\\new");
    registry.setString(HKEY_CURRENT_USER_, kTypedPaths, "Later", "keep");
    registry.setValue(HKEY_CURRENT_USER_, kTypedPaths, "url4", REG_BINARY_, Bytes(std::string("C:\\4\0", 5)));
    registry.setValue(HKEY_CURRENT_USER_, kTypedPaths, "url5", REG_NONE_, {});
  };
  const std::vector<std::wstring> lines = Clean(scripted, enumerated_lists::TypedPaths);
  EXPECT_TRUE(changed);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::wstring>(lines.begin(), lines.begin() + 2),
            (std::vector<std::wstring>{L"-->C:\\url1", L"-->C:\\url2"}));
  for (const std::wstring& line : lines) EXPECT_EQ(line.find(L"LLL"), std::wstring::npos) << "a text past the read";
  // url9 came after the listing: the next clean takes it.
  EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, kTypedPaths),
            (std::vector<std::string>{"Later", "Settings", "url9"}));
  EXPECT_EQ(registry.openKeyCount(), 0);
}

TEST(ListedValuesAttack, ValuesDeletedWhileTheNamesAreListedEndTheListingCleanly) {
  StandinRegistry registry;
  for (int n = 0; n < 20; ++n)
    registry.setValue(HKEY_CURRENT_USER_, kWordWheel, std::to_string(n), REG_BINARY_, Utf16Of("s" + std::to_string(n)));
  registry.setString(HKEY_CURRENT_USER_, kWordWheel, "Settings", "keep");
  ScriptedRegistry scripted(registry);
  // Another program empties the list while the names are being listed: every name listed is gone by then.
  scripted.beforeEnumValue = [&](const std::string&, DWORD index) {
    if (index != 3) return;
    RegKey key{};
    registry.RegOpenKeyExA(HKEY_CURRENT_USER_, kWordWheel, 0, KEY_ALL_ACCESS_, &key);
    for (int n = 0; n < 20; ++n) registry.RegDeleteValueA(key, std::to_string(n));
    registry.RegCloseKey(key);
  };
  const std::vector<std::wstring> lines = Clean(scripted, enumerated_lists::WordWheelQuery);
  EXPECT_EQ(lines, std::vector<std::wstring>{}) << "what was gone before it was read is not reported";
  EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, kWordWheel), std::vector<std::string>{"Settings"});
  EXPECT_EQ(registry.openKeyCount(), 0);
}

TEST(ListedValuesAttack, AnOddValueGivesNoLineAndStillGoes) {
  // A value asked for again and again that is never the size it said, and one
  // whose type changes between the asking and the reading.
  const struct {
    const char* what;
    std::function<LONG(DWORD*, std::uint8_t*, DWORD*)> answer;
    std::vector<std::wstring> lines;
  } cases[] = {
      {"always larger than the buffer",
       [](DWORD* type, std::uint8_t*, DWORD* size) {
         *type = REG_BINARY_;
         *size = *size + 2;
         return ERROR_MORE_DATA_;
       },
       {}},
      {"more data, with no size given",
       [](DWORD* type, std::uint8_t*, DWORD* size) {
         *type = REG_BINARY_;
         *size = 0;
         return ERROR_MORE_DATA_;
       },
       {}},
      {"text once it is read",
       [](DWORD* type, std::uint8_t* data, DWORD* size) {
         *type = REG_SZ_;
         if (data && *size >= 6) std::copy_n("t\0x\0\0\0", 6, data);
         *size = 6;
         return ERROR_SUCCESS_;
       },
       {}},
      {"a size past its buffer",
       [](DWORD* type, std::uint8_t* data, DWORD* size) {
         *type = REG_BINARY_;
         if (data) std::fill_n(data, *size, std::uint8_t{'z'});
         *size = *size * 4;
         return ERROR_SUCCESS_;
       },
       {L"-->" + std::wstring(128, L'\u7a7a')}},  // only what the buffer holds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandinRegistry registry;
    registry.setValue(HKEY_CURRENT_USER_, kWordWheel, "1", REG_BINARY_, Utf16Of("one"));
    ScriptedRegistry scripted(registry);
    scripted.query = c.answer;
    EXPECT_EQ(Clean(scripted, enumerated_lists::WordWheelQuery), c.lines);
    EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, kWordWheel), std::vector<std::string>{});
    EXPECT_EQ(registry.openKeyCount(), 0);
  }
}

// Windows' ANSI calls spell a character the code page lacks by a look-alike:
// a sub-key named "lnk\uFF3Ctxt" (a full-width reverse solidus) is listed as
// "lnk\txt" in Windows-1252, "lnk\u00A5txt" the same in the Japanese code page.
// Such a name, opened again, is a path: it leads into a sub-key's sub-key, or
// through a link, or (empty between its separators) back to the key itself.
// Sub-keys are listed wide, so such a name comes as it is and is passed over;
// a name with a real separator (which no key has) is passed over too.
TEST(ListedValuesAttack, ASubKeyNameThatTheCodePageSpellsAsAPathIsPassedOver) {
  StandinRegistry registry;
  const std::string canaryTxt = std::string(kCanary) + "\\txt";
  for (const std::string& key : {std::string(kCanary), canaryTxt}) {
    registry.setString(HKEY_CURRENT_USER_, key, "1", "C:\\precious.txt");
    registry.setString(HKEY_CURRENT_USER_, key, "a", "precious");
    registry.setString(HKEY_CURRENT_USER_, key, "MRUListEx", "x");
  }
  // The key itself holds values like the list's, which are not its list.
  registry.setString(HKEY_CURRENT_USER_, kOpenSave, "1", "keep");
  registry.setString(HKEY_CURRENT_USER_, kOpenSave, "MRUListEx", "keep");
  registry.setString(HKEY_CURRENT_USER_, kOpenSave + "\\doc\\deeper", "1", "keep");
  registry.setString(HKEY_CURRENT_USER_, kOpenSave + "\\doc", "1", "C:\\gone.doc");
  registry.makeLink(HKEY_CURRENT_USER_, kOpenSave + "\\lnk",
                    StandinRegistry::keyObjectName(HKEY_CURRENT_USER_, kCanary));
  ScriptedRegistry scripted(registry);
  scripted.extraSubKeys[upperAscii(kOpenSave)] = {L"lnk\uFF3Ctxt", L"doc\\deeper", L"\\", L"lnk\\", L"\\lnk"};
  const std::string before = Saved(registry);
  EXPECT_EQ(Clean(scripted, enumerated_lists::OpenSaveDialogs), std::vector<std::wstring>{});
  EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, kCanary), (std::vector<std::string>{"1", "a", "MRUListEx"}));
  EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, canaryTxt), (std::vector<std::string>{"1", "a", "MRUListEx"}));
  EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, kOpenSave), (std::vector<std::string>{"1", "MRUListEx"}));
  EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, kOpenSave + "\\doc\\deeper"), std::vector<std::string>{"1"});
  EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, kOpenSave + "\\doc"), std::vector<std::string>{})
      << "the list's own sub-key is cleaned all the same";
  EXPECT_EQ(registry.openKeyCount(), 0);
}

// RecentDocs keeps a sub-key per file type. One named by a full-width letter
// ("\uFF58") has an ASCII look-alike ("x"), which the ANSI listing gives in its
// place: the look-alike's list would be cleaned twice and the key itself left,
// unnamed. Listed wide, the name the code page cannot hold is passed over, and
// the watch names it; its sibling is cleaned once.
TEST(ListedValuesAttack, ASubKeyWhoseNameTheCodePageLacksIsNamedNotReachedThroughItsLookAlike) {
  const std::string recentDocs = std::string(kExplorer) + "RecentDocs";
  StandinRegistry registry;
  registry.setValue(HKEY_CURRENT_USER_, recentDocs + "\\x", "0", REG_BINARY_, Utf16Of("x.txt"));
  registry.setValue(HKEY_CURRENT_USER_, recentDocs + "\\x", "MRUListEx", REG_BINARY_, {0, 0, 0, 0});
  ScriptedRegistry scripted(registry);
  scripted.extraSubKeys[upperAscii(recentDocs)] = {L"\uFF58"};
  Latin1Text text;
  NotErased notErased;
  WatchedRegistry watched(scripted, notErased, &text);
  registry.clearCalls();
  EXPECT_EQ(Clean(watched, enumerated_lists::RecentDocsNumbered, text), std::vector<std::wstring>{});
  EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, recentDocs + "\\x"), std::vector<std::string>{});
  EXPECT_EQ(registry.callCount(Op::DeleteValue), 2) << "the look-alike's list is cleaned once";
  const std::vector<NotErased::Item> items = notErased.items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "HKCU\\" + recentDocs + "\\?");
  EXPECT_EQ(registry.openKeyCount(), 0);
}

TEST(ListedValuesAttack, ASubKeyThatCannotBeWrittenIsLeftAndItsSiblingsAreCleaned) {
  StandinRegistry registry;
  for (const char* sub : {"doc", "txt", "zip"}) {
    registry.setString(HKEY_CURRENT_USER_, kOpenSave + "\\" + sub, "a", "x");
    registry.setString(HKEY_CURRENT_USER_, kOpenSave + "\\" + sub, "0", "x");
    registry.setString(HKEY_CURRENT_USER_, kOpenSave + "\\" + sub, "MRUList", "a");
  }
  registry.refuseFullAccess(HKEY_CURRENT_USER_, kOpenSave + "\\txt");
  EXPECT_EQ(Clean(registry, enumerated_lists::OpenSaveDialogs), std::vector<std::wstring>{});
  EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, kOpenSave + "\\txt"),
            (std::vector<std::string>{"0", "a", "MRUList"}));
  for (const char* sub : {"doc", "zip"})
    EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, kOpenSave + "\\" + sub), std::vector<std::string>{}) << sub;
  EXPECT_EQ(registry.openKeyCount(), 0);
}

// --- many entries ---

TEST(ListedValuesAttack, FortyThousandSearchesAreAllReadInOrderAndDeletedAndThePreviewAgrees) {
  constexpr int kCount = 40000;  // past what a 16-bit counter holds
  StandinRegistry previewed, cleaned;
  std::vector<std::wstring> expected;
  for (int n = 0; n < kCount; ++n) expected.push_back(L"-->s" + std::to_wstring(n));
  for (StandinRegistry* registry : {&previewed, &cleaned}) {
    // Written from the last, so that neither the order made nor the names' order is the list's.
    for (int n = kCount - 1; n >= 0; --n)
      registry->setValue(HKEY_CURRENT_USER_, kWordWheel, std::to_string(n), REG_BINARY_,
                         Utf16Of("s" + std::to_string(n)));
    registry->setString(HKEY_CURRENT_USER_, kWordWheel, "Settings", "keep");
  }
  EXPECT_EQ(Clean(cleaned, enumerated_lists::WordWheelQuery), expected);
  EXPECT_EQ(cleaned.valueNames(HKEY_CURRENT_USER_, kWordWheel), std::vector<std::string>{"Settings"});
  PreviewRegistry preview(previewed);
  EXPECT_EQ(Clean(preview, enumerated_lists::WordWheelQuery), expected);
  EXPECT_EQ(previewed.valueNames(HKEY_CURRENT_USER_, kWordWheel).size(), static_cast<std::size_t>(kCount + 1));
  EXPECT_EQ(preview.deleted().size(), static_cast<std::size_t>(kCount));
}

// --- UTF-16 texts of every odd shape ---

TEST(ListedValuesAttack, SearchTextsOfOddShapesAreReadToTheirFirstZeroUnitExactly) {
  std::vector<std::uint8_t> oddLong = Utf16Of(std::string(128, 'x'), false);
  oddLong.push_back('q');  // 257 bytes: a whole buffer of units and one byte over
  std::vector<std::uint8_t> zeroAtBoundary = Utf16Of(std::string(128, 'b'), true);  // its zero unit past 256 bytes
  const struct {
    const char* name;
    std::vector<std::uint8_t> data;
    std::wstring text;  // empty: no line
  } cases[] = {
      {"0", Utf16Units({u'a', 0xD800}), std::wstring{L'a', static_cast<wchar_t>(0xD800)}},
      {"1", Utf16Units({0xDC00, u'b', 0}), std::wstring{static_cast<wchar_t>(0xDC00), L'b'}},
      {"2", Utf16Units({0xD800, u'c', 0}), std::wstring{static_cast<wchar_t>(0xD800), L'c'}},
      {"3", Utf16Units({0xD83D, 0xDE00, 0}),
       sizeof(wchar_t) > 2 ? std::wstring(1, static_cast<wchar_t>(0x1F600))
                           : std::wstring{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)}},
      {"4", Utf16Units({0xDBFF, 0xDBFF, 0xDFFF}),
       sizeof(wchar_t) > 2
           ? std::wstring{static_cast<wchar_t>(0xDBFF), static_cast<wchar_t>(0x10FFFF)}
           : std::wstring{static_cast<wchar_t>(0xDBFF), static_cast<wchar_t>(0xDBFF), static_cast<wchar_t>(0xDFFF)}},
      {"5", Bytes(std::string("A\0\0B\0\0", 6)), L"A\u4200"},                 // a zero byte inside a unit is no end
      {"6", Utf16Of(std::string(128, 'x'), false), std::wstring(128, L'x')},  // exactly the first buffer, no end
      {"7", oddLong, std::wstring(128, L'x')},
      {"8", Utf16Of(std::string(129, 'y'), false), std::wstring(129, L'y')},
      {"9", zeroAtBoundary, std::wstring(128, L'b')},
      {"10", Utf16Of(std::string(50000, 'L'), false), std::wstring(50000, L'L')},
      {"11", Bytes(std::string("\0\0after", 7)), L""},
      {"12", Bytes(std::string("\xff\xff\xfe\xff\0\0", 6)), L"\uffff\ufffe"},
  };
  StandinRegistry registry;
  std::vector<std::wstring> expected;
  for (const auto& c : cases) {
    registry.setValue(HKEY_CURRENT_USER_, kWordWheel, c.name, REG_BINARY_, c.data);
    if (!c.text.empty()) expected.push_back(L"-->" + c.text);
  }
  StandinRegistry again;
  for (const auto& c : cases) again.setValue(HKEY_CURRENT_USER_, kWordWheel, c.name, REG_BINARY_, c.data);
  EXPECT_EQ(Clean(registry, enumerated_lists::WordWheelQuery), expected);
  EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, kWordWheel), std::vector<std::string>{});
  // The window's sorted list takes every one of them.
  StandinText windowsText;
  std::vector<std::wstring> sortedLines = Clean(again, enumerated_lists::WordWheelQuery, windowsText, true);
  std::sort(sortedLines.begin(), sortedLines.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sortedLines, expected);
}

// --- the web storage step ---

struct WebStorageAttack : ::testing::Test {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files{text};
  StandinRegistry registry;
  CleanerHarness harness{registry, text, false, {.files = &files}};

  WebStorageAttack() {
    files.mapDrive('C', drive.root());
    files.forgetFolder(KnownFolder::LocalAppData);
    files.forgetFolder(KnownFolder::LocalAppDataLow);
  }
  // A store under `base` (relative to the drive) with one entry, and a file beside it.
  fs::path Store(const fs::path& base) {
    const fs::path browser = drive.root() / base / "Microsoft" / "Internet Explorer";
    fs::create_directories(browser / "DOMStore" / "AB12");
    makeHostFile(browser / "DOMStore" / "AB12" / "site.xml");
    makeHostFile(browser / "beside.dat");
    return browser;
  }
};

TEST_F(WebStorageAttack, OddlyNamedLocalFoldersEmptyOnlyTheStore) {
  const struct {
    const char* what;
    std::wstring local;    // as the shell names it
    const char* hostBase;  // where that is on the drive
    bool emptied;
  } cases[] = {
      {"a drive root", L"C:\\", "", true},
      {"a trailing separator of the other kind", L"C:\\Local/", "Local", true},
      {"doubled trailing separators", L"C:\\Local\\\\", "Local", true},
      {"a relative path", L"Local", "Local", false},
      {"a path the code page cannot spell", L"C:\\Lo\u4e00cal",
       "Lo\xe4\xb8\x80"
       "cal",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path browser = Store(c.hostBase);
    files.setFolder(KnownFolder::LocalAppData, c.local);
    Cookies(harness.context);
    EXPECT_EQ(fs::is_empty(browser / "DOMStore"), c.emptied);
    EXPECT_TRUE(fs::exists(browser / "beside.dat"));
    fs::remove_all(browser.parent_path());
    harness.status.clear();
  }
}

TEST_F(WebStorageAttack, AFolderTheShellCannotNameLeavesTheOtherStoreEmptied) {
  const fs::path low = Store("LocalLow");
  files.setFolder(KnownFolder::LocalAppDataLow, L"C:\\LocalLow");
  Cookies(harness.context);
  EXPECT_EQ(harness.lines(),
            std::vector<std::wstring>{L"-->C:\\LocalLow\\Microsoft\\Internet Explorer\\DOMStore\\AB12\\site.xml"});
  EXPECT_TRUE(fs::is_empty(low / "DOMStore"));
}

}  // namespace
}  // namespace tv

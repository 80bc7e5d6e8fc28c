// The twelve registry lists in this prefix's hive, erased by one press of the
// quick-clean button of the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/clean/all_status_lines.h"
#include "tests/e2e/running_program.h"

namespace e2e {
namespace {

// One REG_SZ value below HKEY_CURRENT_USER, used both for what the press must erase and for what
// it must spare.
struct Entry {
  const wchar_t* key;
  const wchar_t* name;
  const wchar_t* text;
  bool reported;  // the recent documents are erased without a line
};

// Texts in mixed case, with hyphens and punctuation, so the list's order is the platform's, not a byte order.
const Entry kEntries[] = {
    {L"Software\\Microsoft\\Visual Basic\\6.0\\RecentFiles", L"1", L"C:\\vb6\\Project-1.vbp", true},
    {L"Software\\Microsoft\\Visual Basic\\5.0\\RecentFiles", L"1", L"c:\\vb5\\project1.vbp", true},
    {L"Software\\Ahead\\Cover Designer\\Recent File List", L"file1", L"D:\\covers\\Album.ncd", true},
    {L"Software\\Ahead\\Nero - Burning Rom\\Recent File List", L"file100", L"D:\\burn\\backup.nrg", true},
    {L"Software\\WinRAR\\ArcHistory", L"0", L"E:\\archive-old.rar", true},
    {L"Software\\WinRAR\\DialogEditHistory\\ArcName", L"3", L"archiveold", true},
    {L"Software\\WinRAR\\DialogEditHistory\\ExtrPath", L"0", L"E:\\extracted", true},
    {L"Software\\Nico Mak Computing\\WinZip\\filemenu", L"filemenu2", L"C:\\zips\\tools.zip", true},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\WordPad 2.0\\Recent File List", L"File1",
     L"C:\\letters\\Letter.rtf", true},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List", L"File4",
     L"C:\\pictures\\cat.bmp", true},
    {L"Software\\Microsoft\\MediaPlayer\\Player\\RecentURLList", L"URL0", L"http://media.example/song.mp3", true},
    {L"Software\\Microsoft\\Internet Explorer\\TypedURLs", L"url1", L"http://www.example.com/", true},
    {L"Software\\Microsoft\\Internet Explorer\\TypedURLs", L"url2", L"HTTP://www.Example.org/", true},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU", L"a", L"notepad\\1", true},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU", L"b", L"cmd /k dir\\1", true},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU", L"a", L"*.doc", true},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs", L"a", L"report.doc", false},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs", L"MRUList", L"a", false},
};

// Values each list's cleaner must leave alone.
const Entry kNeighbours[] = {
    {L"Software\\Microsoft\\Visual Basic\\6.0\\RecentFiles", L"MRUList", L"keep", false},
    {L"Software\\Ahead\\Cover Designer\\Recent File List", L"file0", L"keep", false},
    {L"Software\\Nico Mak Computing\\WinZip\\filemenu", L"filemenu101", L"keep", false},
    {L"Software\\Microsoft\\Internet Explorer\\TypedURLs", L"url0", L"keep", false},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU", L"k", L"keep", false},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU\\Sub", L"a", L"keep", false},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs\\.doc", L"a", L"keep", false},
};

// Creates the key with any missing parents, then writes the value. A failed ASSERT leaves only
// this helper, so the test itself goes on, already marked as failed.
void setValue(const Entry& e) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, e.key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The size is in bytes and includes the terminator: "keep" takes (4 + 1) * 2 = 10.
  const DWORD bytes = static_cast<DWORD>((wcslen(e.text) + 1) * sizeof(wchar_t));
  EXPECT_EQ(RegSetValueExW(key, e.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(e.text), bytes), ERROR_SUCCESS);
  RegCloseKey(key);
}

// Asks for no data, so only existence and not content is checked. A missing key counts as a
// missing value, which lets a cleaner remove either the values or their whole key.
bool hasValue(const Entry& e) {
  return RegGetValueW(HKEY_CURRENT_USER, e.key, e.name, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Seeds both tables, presses the button once and compares the whole list box, so an extra, missing
// or misplaced line fails as surely as a value left behind.
TEST(RegistryListsE2E, OnePressErasesTheTwelveListsAndReportsTheirTextsSorted) {
  for (const Entry& e : kEntries) setValue(e);
  // Several neighbours share a key with an entry to be erased, such as filemenu101 beside
  // filemenu2, or sit in a sub-key of it. A cleaner that dropped the whole key would be caught by
  // the last checks.
  for (const Entry& e : kNeighbours) setValue(e);

  std::vector<std::wstring> expected = tv::testing_lines::kAllLinesSorted;
  // Of the 18 entries 16 add a line; the two under RecentDocs add none. The text is expected as
  // stored, so the Run entry appears as "-->notepad\1" with its ending kept.
  for (const Entry& e : kEntries)
    if (e.reported) expected.push_back(std::wstring(L"-->") + e.text);
  // The status lines come sorted among themselves only, so the sort has to follow the last
  // addition.
  sortAsTheList(expected);

  {
    // The block ends the process before the registry is read, so the checks see what the finished
    // run left.
    RunningProgram program;
    program.press(L"Command2");
    EXPECT_EQ(program.listLines(L"List1"), expected);
  }
  for (const Entry& e : kEntries) EXPECT_FALSE(hasValue(e)) << e.key << L" " << e.name;
  for (const Entry& e : kNeighbours) EXPECT_TRUE(hasValue(e)) << e.key << L" " << e.name;
  // Deletes each neighbour's key with everything below it. RunMRU is named twice and its Sub once
  // more; by then they are gone, and the ignored result lets that pass.
  for (const Entry& e : kNeighbours) RegDeleteTreeW(HKEY_CURRENT_USER, e.key);
}

}  // namespace
}  // namespace e2e

// The registry lists: values the program erases, and neighbours in the same
// keys (other names, values past the end of a list, sub-keys) that it leaves.
#include <windows.h>

#include <string>

#include "tools/seed_profile/seeder.h"

namespace seed {
namespace {

struct NumberedKey {
  const wchar_t* box;
  const wchar_t* key;
  const wchar_t* prefix;  // value names are the prefix and an index
  int first;              // the first index the program reads; the last is 100
  const wchar_t* sample;  // the kind of text the list holds
};

// Written out here, not taken from the program: the seeded profile is a user's
// own, and the test checks the program against it.
const NumberedKey kNumbered[] = {
    {L"chTyped", L"Software\\Microsoft\\Internet Explorer\\TypedURLs", L"url", 1, L"http://www.example.com/typed/"},
    {L"chWM", L"Software\\Microsoft\\MediaPlayer\\Player\\RecentURLList", L"URL", 0, L"C:\\Music\\Track-"},
    {L"chPaint", L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List", L"File", 1,
     L"C:\\Pictures\\Drawing "},
    {L"chWord", L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\WordPad 2.0\\Recent File List", L"File", 1,
     L"C:\\Letters\\letter "},
    {L"chZip", L"Software\\Nico Mak Computing\\WinZip\\filemenu", L"filemenu", 1, L"D:\\Zips\\bundle-"},
    {L"chRar", L"Software\\WinRAR\\ArcHistory", L"", 0, L"E:\\Archives\\old "},
    {L"chRar", L"Software\\WinRAR\\DialogEditHistory\\ArcName", L"", 0, L"archive name "},
    {L"chRar", L"Software\\WinRAR\\DialogEditHistory\\ExtrPath", L"", 0, L"E:\\Extracted\\"},
    {L"chNero", L"Software\\Ahead\\Nero - Burning Rom\\Recent File List", L"file", 1, L"D:\\Burn\\Compilation "},
    {L"chCover", L"Software\\Ahead\\Cover Designer\\Recent File List", L"file", 1, L"D:\\Covers\\Album "},
    {L"chVB", L"Software\\Microsoft\\Visual Basic\\6.0\\RecentFiles", L"", 1, L"C:\\VB6\\Project-"},
    {L"chVB", L"Software\\Microsoft\\Visual Basic\\5.0\\RecentFiles", L"", 1, L"C:\\VB5\\project "},
};

struct LetteredKey {
  const wchar_t* box;
  const wchar_t* key;
  wchar_t last;   // the last letter the program erases
  bool reported;  // each text gets a status line
  const wchar_t* sample;
};

const LetteredKey kLettered[] = {
    {L"chRun", L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU", L'j', true, L"notepad C:\\notes-"},
    {L"chSearched", L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU", L'j', true,
     L"*.report-"},
    {L"chRec", L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs", L'z', false, L"Report "},
};

const std::wstring kUser = L"HKCU\\";

class Hive {
 public:
  explicit Hive(Seeder& seeder) : seeder_(seeder) {}

  bool setText(const std::wstring& key, const std::wstring& name, const std::wstring& text) {
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return set(key, name, REG_SZ, text.c_str(), bytes);
  }
  bool setNumber(const std::wstring& key, const std::wstring& name, DWORD number) {
    return set(key, name, REG_DWORD, &number, sizeof number);
  }

 private:
  bool set(const std::wstring& key, const std::wstring& name, DWORD type, const void* data, DWORD bytes) {
    HKEY handle = nullptr;
    LSTATUS status =
        RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr);
    if (status == ERROR_SUCCESS) {
      status = RegSetValueExW(handle, name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes);
      RegCloseKey(handle);
    }
    return seeder_.check(status == ERROR_SUCCESS, kUser + key + L"\\" + name);
  }
  Seeder& seeder_;
};

// Neighbours every list key gets: a number, a value past the list's end and a
// sub-key with a value of its own.
void seedNeighbours(Seeder& seeder, Hive& hive, const std::wstring& key, const std::wstring& pastEnd) {
  hive.setNumber(key, L"Max Entries", 10);
  seeder.canary(L"value", kUser + key + L"\\Max Entries");
  hive.setText(key, pastEnd, L"not part of the list");
  seeder.canary(L"value", kUser + key + L"\\" + pastEnd);
  hive.setText(key + L"\\Settings", L"a", L"a setting, not a list entry");
  seeder.canary(L"key", kUser + key + L"\\Settings");
  seeder.canary(L"value", kUser + key + L"\\Settings\\a");
}

void seedNumbered(Seeder& seeder, Hive& hive, const NumberedKey& list) {
  std::vector<int> indices;
  if (seeder.fullLists) {
    for (int i = list.first; i <= 100; ++i) indices.push_back(i);
  } else {
    // A gap after the first two, and the last index the program reads.
    indices = {list.first, list.first + 1, list.first + 4, 100};
  }
  for (int index : indices) {
    const std::wstring name = list.prefix + std::to_wstring(index);
    const std::wstring text = list.sample + std::to_wstring(index) + L".dat";
    hive.setText(list.key, name, text);
    seeder.trace(list.box, L"value", kUser + list.key + L"\\" + name, L"-->" + text);
  }
  if (!seeder.fullLists) {
    // An empty text is erased without a line.
    const std::wstring empty = list.prefix + std::to_wstring(list.first + 2);
    hive.setText(list.key, empty, L"");
    seeder.trace(list.box, L"value", kUser + list.key + L"\\" + empty);
  }
  seedNeighbours(seeder, hive, list.key, list.prefix + std::wstring(L"101"));
  if (list.first == 1) {
    const std::wstring zero = list.prefix + std::wstring(L"0");
    hive.setText(list.key, zero, L"index 0 is not read");
    seeder.canary(L"value", kUser + list.key + L"\\" + zero);
  }
}

void seedLettered(Seeder& seeder, Hive& hive, const LetteredKey& list) {
  const wchar_t last = seeder.fullLists ? list.last : L'c';
  std::wstring order;
  for (wchar_t letter = L'a'; letter <= last; ++letter) {
    const std::wstring name(1, letter);
    const std::wstring text = list.sample + name;
    hive.setText(list.key, name, text);
    seeder.trace(list.box, L"value", kUser + list.key + L"\\" + name, list.reported ? L"-->" + text : L"");
    order.insert(order.begin(), letter);
  }
  hive.setText(list.key, L"MRUList", order);
  seeder.trace(list.box, L"value", kUser + list.key + L"\\MRUList");
  seedNeighbours(seeder, hive, list.key, std::wstring(1, static_cast<wchar_t>(list.last + 1)));
}

}  // namespace

void seedRegistry(Seeder& seeder) {
  Hive hive(seeder);
  for (const NumberedKey& list : kNumbered) seedNumbered(seeder, hive, list);
  for (const LetteredKey& list : kLettered) seedLettered(seeder, hive, list);
}

}  // namespace seed

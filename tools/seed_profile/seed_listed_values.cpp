// The lists later Windows keep, which the program reads by listing their
// keys: numbered entries (some far past 100), lettered ones, the values that
// record their order, and neighbours in the same keys that it leaves.
#include <windows.h>

#include <string>
#include <vector>

#include "tools/seed_profile/seeder.h"

namespace seed {
namespace {

enum class Lines { None, Text, Utf16 };

struct ListedKey {
  const wchar_t* box;
  std::wstring key;
  std::vector<std::wstring> subKeys;  // where the entries are; none: in the key itself
  const wchar_t* prefix;
  int first;
  int last;    // -1: any number
  int digits;  // 0: no leading zero
  bool letters;
  bool numbers;
  Lines lines;
  const wchar_t* sample;  // the kind of text the list holds
};

const std::wstring kExplorer = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
const std::wstring kRar = L"Software\\WinRAR\\DialogEditHistory\\";
const std::wstring kUser = L"HKCU\\";

// Written out here, not taken from the program: the seeded profile is a user's
// own, and the test checks the program against it.
std::vector<ListedKey> Lists() {
  return {
      {L"chTyped",
       L"Software\\Microsoft\\Internet Explorer\\TypedURLsTime",
       {},
       L"url",
       1,
       100,
       0,
       false,
       true,
       Lines::None,
       L""},
      {L"chRec",
       kExplorer + L"RecentDocs",
       {L"", L".txt", L"Folder"},
       L"",
       0,
       -1,
       0,
       false,
       true,
       Lines::None,
       L"Notes "},
      {L"chRec",
       kExplorer + L"ComDlg32\\OpenSaveMRU",
       {L"*", L"txt"},
       L"",
       0,
       -1,
       0,
       true,
       false,
       Lines::None,
       L"C:\\Letters\\saved "},
      {L"chRec",
       kExplorer + L"ComDlg32\\OpenSavePidlMRU",
       {L"*", L"docx"},
       L"",
       0,
       -1,
       0,
       false,
       true,
       Lines::None,
       L"Report "},
      {L"chRec",
       kExplorer + L"ComDlg32\\LastVisitedMRU",
       {},
       L"",
       0,
       -1,
       0,
       true,
       false,
       Lines::None,
       L"notepad.exe C:\\Letters "},
      {L"chRec",
       kExplorer + L"ComDlg32\\LastVisitedPidlMRU",
       {},
       L"",
       0,
       -1,
       0,
       false,
       true,
       Lines::None,
       L"wordpad.exe "},
      {L"chRun", kExplorer + L"TypedPaths", {}, L"url", 1, 50, 0, false, true, Lines::Text, L"C:\\Projects\\typed-"},
      {L"chSearched", kExplorer + L"WordWheelQuery", {}, L"", 0, -1, 0, false, true, Lines::Utf16, L"budget report "},
      {L"chSearched",
       L"Software\\Microsoft\\Search Assistant\\ACMru\\5603",
       {},
       L"",
       0,
       999,
       3,
       false,
       true,
       Lines::Text,
       L"*.invoice-"},
      {L"chSearched",
       L"Software\\Microsoft\\Search Assistant\\ACMru\\5604",
       {},
       L"",
       0,
       999,
       3,
       false,
       true,
       Lines::Text,
       L"holiday words "},
      {L"chWM",
       L"Software\\Microsoft\\MediaPlayer\\Player\\RecentFileList",
       {},
       L"File",
       0,
       100,
       0,
       false,
       true,
       Lines::Text,
       L"C:\\Music\\Recent-"},
      {L"chWord",
       L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad\\Recent File List",
       {},
       L"File",
       1,
       100,
       0,
       false,
       true,
       Lines::Text,
       L"C:\\Letters\\Wordpad "},
      {L"chRar", kRar + L"ArcCmtName", {}, L"", 0, 100, 0, false, true, Lines::Text, L"comment "},
      {L"chRar", kRar + L"FindArcNames", {}, L"", 0, 100, 0, false, true, Lines::Text, L"*.rar "},
      {L"chRar", kRar + L"FindNames", {}, L"", 0, 100, 0, false, true, Lines::Text, L"found-"},
      {L"chRar", kRar + L"FindText", {}, L"", 0, 100, 0, false, true, Lines::Text, L"needle "},
      {L"chRar", kRar + L"WizArcName", {}, L"", 0, 100, 0, false, true, Lines::Text, L"E:\\Wizard\\archive "},
  };
}

class Writer {
 public:
  explicit Writer(Seeder& seeder) : seeder_(seeder) {}

  bool text(const std::wstring& key, const std::wstring& name, const std::wstring& text) {
    return set(key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  // A search as the search box keeps it: UTF-16 text with its zero unit, as binary data.
  bool utf16(const std::wstring& key, const std::wstring& name, const std::wstring& text) {
    return set(key, name, REG_BINARY, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  bool bytes(const std::wstring& key, const std::wstring& name, const std::string& data) {
    return set(key, name, REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
  }
  bool number(const std::wstring& key, const std::wstring& name, DWORD value) {
    return set(key, name, REG_DWORD, &value, sizeof value);
  }

 private:
  bool set(const std::wstring& key, const std::wstring& name, DWORD type, const void* data, DWORD size) {
    HKEY handle = nullptr;
    LSTATUS status =
        RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr);
    if (status == ERROR_SUCCESS) {
      status = RegSetValueExW(handle, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
      RegCloseKey(handle);
    }
    return seeder_.check(status == ERROR_SUCCESS, kUser + key + L"\\" + name);
  }
  Seeder& seeder_;
};

std::wstring Number(const ListedKey& list, long long n) {
  std::wstring digits = std::to_wstring(n);
  if (list.digits > 0 && digits.size() < static_cast<std::size_t>(list.digits))
    digits.insert(0, list.digits - digits.size(), L'0');
  return list.prefix + digits;
}

// One key's entries, their order value and its neighbours.
void seedEntries(Seeder& seeder, Writer& write, const ListedKey& list, const std::wstring& key) {
  const std::wstring where = kUser + key + L"\\";
  auto entry = [&](const std::wstring& name, const std::wstring& text) {
    std::wstring line;
    if (list.lines == Lines::Text) {
      write.text(key, name, text);
      line = L"-->" + text;
    } else if (list.lines == Lines::Utf16) {
      write.utf16(key, name, text);
      line = L"-->" + text;
    } else if (list.prefix == std::wstring(L"url")) {
      write.bytes(key, name, std::string("\x00\x80\x3e\xd5\xde\xb1\x9d\x01", 8));  // when it was typed
    } else if (list.letters) {
      write.text(key, name, text);
    } else {
      write.utf16(key, name, text);  // an item's name leads the shell's own data
    }
    seeder.trace(list.box, L"value", where + name, line);
  };
  if (list.letters) {
    const wchar_t last = seeder.fullLists ? L'z' : L'c';
    std::wstring order;
    for (wchar_t letter = L'a'; letter <= last; ++letter) {
      entry(std::wstring(1, letter), list.sample + std::wstring(1, letter) + L".txt");
      order.insert(order.begin(), letter);
    }
    write.text(key, L"MRUList", order);
    seeder.trace(list.box, L"value", where + L"MRUList");
  }
  if (list.numbers) {
    // The end the program reads to, or for a list without one, far past 100.
    const int end = list.last >= 0 ? list.last : 150;
    std::vector<int> numbers;
    if (seeder.fullLists) {
      for (int n = list.first; n <= end; ++n) numbers.push_back(n);
    } else {
      numbers = {list.first, list.first + 1, list.first + 4, end};  // a gap after the first two
    }
    std::string order;
    for (int n : numbers) {
      entry(Number(list, n), list.sample + std::to_wstring(n) + L".dat");
      order.insert(0, std::string{static_cast<char>(n & 0xff), static_cast<char>(n >> 8), '\0', '\0'});
    }
    if (list.last < 0) {
      write.bytes(key, L"MRUListEx", order + std::string(4, '\xff'));
      seeder.trace(list.box, L"value", where + L"MRUListEx");
    }
  }
  // Neighbours: a setting, names just outside the list's pattern, a sub-key with a value.
  std::vector<std::wstring> outside = {L"MRUListExtra", list.prefix + std::wstring(L"1a"),
                                       list.prefix + std::wstring(L"01")};
  if (list.digits > 0) outside.push_back(L"0001");
  if (list.first > 0) outside.push_back(Number(list, list.first - 1));
  if (list.last >= 0) outside.push_back(list.prefix + std::to_wstring(list.last + 1));
  if (list.letters) outside.push_back(L"aa");
  write.number(key, L"Max Entries", 25);
  seeder.canary(L"value", where + L"Max Entries");
  for (const std::wstring& name : outside) {
    write.text(key, name, L"not part of the list");
    seeder.canary(L"value", where + name);
  }
  write.text(key + L"\\Keep", L"View", L"details");
  seeder.canary(L"key", kUser + key + L"\\Keep");
  seeder.canary(L"value", kUser + key + L"\\Keep\\View");
}

void seedList(Seeder& seeder, Writer& write, const ListedKey& list) {
  if (list.subKeys.empty()) return seedEntries(seeder, write, list, list.key);
  bool inKey = false;
  for (const std::wstring& sub : list.subKeys) {
    if (sub.empty()) {
      inKey = true;
      continue;
    }
    seedEntries(seeder, write, list, list.key + L"\\" + sub);
  }
  if (!inKey) {
    // Only the sub-keys hold the list: values of the key itself stay.
    write.text(list.key, L"MRUListExtra", L"not part of the list");
    seeder.canary(L"value", kUser + list.key + L"\\MRUListExtra");
    return;
  }
  // The key's own entries. Each of its sub-keys is one of the list's, so the
  // sub-keys it keeps lie one level deeper (seeded above).
  const std::wstring where = kUser + list.key + L"\\";
  std::vector<int> numbers = {0, 1, 4, 150};
  if (seeder.fullLists)
    for (int n = 5; n < 150; ++n) numbers.push_back(n);
  for (int n : numbers) {
    write.utf16(list.key, Number(list, n), list.sample + std::to_wstring(n) + L".lnk");
    seeder.trace(list.box, L"value", where + Number(list, n));
  }
  write.bytes(list.key, L"MRUListEx", std::string("\x00\x00\x00\x00\xff\xff\xff\xff", 8));
  seeder.trace(list.box, L"value", where + L"MRUListEx");
  for (const wchar_t* name : {L"01", L"MRUListExtra"}) {
    write.text(list.key, name, L"not part of the list");
    seeder.canary(L"value", where + name);
  }
}

}  // namespace

void seedListedValues(Seeder& seeder) {
  Writer write(seeder);
  for (const ListedKey& list : Lists()) seedList(seeder, write, list);
}

}  // namespace seed

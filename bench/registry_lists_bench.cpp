// The nine numbered recent-file lists, cleaned the way a run cleans them
// (1,204 reads through GetRegString, each followed by a delete, every line
// added to a sorted status list), against the same 1,204 reads and deletes
// made in a bare loop over the registry API. Every key holds a value at one
// index in four, seeded afresh before each round. The real registry on
// Windows, the stand-in elsewhere.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "cleaners/program_lists.h"
#include "cleaners/typed_urls.h"
#include "tests/cleaners/cleaner_harness.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/registry_win32.h"
#include "platform/win32/text_win32.h"
using PlatformRegistry = tv::Win32Registry;
using PlatformText = tv::Win32Text;
#else
#include "platform/standin/registry_standin.h"
#include "platform/standin/text_standin.h"
using PlatformRegistry = tv::StandinRegistry;
using PlatformText = tv::StandinText;
#endif

namespace {

using tv::bench::median;
using tv::bench::secondsFor;

const tv::NumberedList* const kLists[] = {&tv::kVisualBasic, &tv::kCoverDesigner, &tv::kNero,
                                          &tv::kWinRar,      &tv::kWinZip,        &tv::kWordPad,
                                          &tv::kPaint,       &tv::kMediaPlayer,   &tv::kTypedUrls};
constexpr int kRounds = 7;

std::string ansi(const wchar_t* text) { return std::string(text, text + std::wcslen(text)); }

struct Name {
  std::string key, value;
};

// Every name the nine lists try, in their order.
std::vector<Name> allNames() {
  std::vector<Name> names;
  for (const tv::NumberedList* list : kLists)
    for (int n = list->firstIndex; n <= tv::kLastIndex; ++n)
      for (const wchar_t* key : list->keys()) names.push_back({ansi(key), ansi(list->prefix) + std::to_string(n)});
  return names;
}

#ifdef _WIN32
void seed(PlatformRegistry&, const std::vector<Name>& names) {
  for (std::size_t i = 0; i < names.size(); i += 4) {
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, names[i].key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    const std::string text = "C:\\Documents\\file " + std::to_string(i) + ".txt";
    RegSetValueExA(key, names[i].value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
  }
}

// The bare loop: the Windows calls themselves.
void bareLoop(PlatformRegistry&, const std::vector<Name>& names) {
  for (const Name& name : names) {
    HKEY key = nullptr;
    char buffer[128] = {};
    DWORD type = REG_SZ, size = sizeof buffer;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, name.key.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
      RegQueryValueExA(key, name.value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
      RegCloseKey(key);
    }
    key = nullptr;
    RegOpenKeyExA(HKEY_CURRENT_USER, name.key.c_str(), 0, KEY_ALL_ACCESS, &key);
    RegDeleteValueA(key, name.value.c_str());
    if (key) RegCloseKey(key);
  }
}
#else
void seed(PlatformRegistry& registry, const std::vector<Name>& names) {
  for (std::size_t i = 0; i < names.size(); i += 4)
    registry.setString(tv::HKEY_CURRENT_USER_, names[i].key, names[i].value,
                       "/home/user/Documents/file " + std::to_string(i) + ".txt");
}

// The bare loop: the registry's own calls, straight.
void bareLoop(PlatformRegistry& registry, const std::vector<Name>& names) {
  for (const Name& name : names) {
    tv::RegKey key;
    std::uint8_t buffer[128] = {};
    tv::DWORD type = tv::REG_SZ_, size = sizeof buffer;
    if (registry.RegOpenKeyExA(tv::HKEY_CURRENT_USER_, name.key, 0, tv::KEY_ALL_ACCESS_, &key) == 0) {
      registry.RegQueryValueExA(key, name.value, &type, buffer, &size);
      registry.RegCloseKey(key);
    }
    key = tv::RegKey{};
    registry.RegOpenKeyExA(tv::HKEY_CURRENT_USER_, name.key, 0, tv::KEY_ALL_ACCESS_, &key);
    registry.RegDeleteValueA(key, name.value);
    if (key) registry.RegCloseKey(key);
  }
}
#endif

}  // namespace

int main() {
  PlatformRegistry registry;
  PlatformText text;
  const std::vector<Name> names = allNames();
  std::vector<double> cleaners, reference;
  std::size_t lines = 0;
  for (int round = 0; round < kRounds; ++round) {
    seed(registry, names);
    tv::CleanerHarness harness(registry, text, /*sortedStatus=*/true);
    cleaners.push_back(secondsFor([&] {
      for (const tv::NumberedList* list : kLists) tv::cleanNumberedList(harness.context, *list);
    }));
    lines = harness.lines().size();
    seed(registry, names);
    reference.push_back(secondsFor([&] { bareLoop(registry, names); }));
  }
  const double c = median(cleaners), r = median(reference);
  std::printf(
      "nine numbered lists: %zu names, %zu lines; cleaners %.1f ms, bare registry loop %.1f ms;"
      " ratio %.2f (goal <= 1.5), median of %d rounds\n",
      names.size(), lines, c * 1e3, r * 1e3, c / r, kRounds);
  return 0;
}

// The manifest of a seeded profile: one line per thing the seeder made, saying
// what a quick clean must do with it. Tab-separated, UTF-8:
//   role  box  kind  where  line
// role  trace  — erased when its option box is ticked;
//       canary — outside every trace, always survives;
//       kept   — inside a cleaned folder, but never erased (a link, a hidden
//                or system file, a name the code page cannot hold, and the
//                folders that hold them);
//       held   — a file in a cleaned folder that the caller holds open while
//                the program runs, so it survives.
// box   the option's check box ("chTemp", ...), "-" for canaries.
// kind  value (where = HKCU\key\name), key (HKCU\key), file, folder (a full
//       Windows path), link (a link inside a cleaned folder, by its path),
//       url (a URL cache entry).
// line  the status line the program writes for a trace; empty for none.
#pragma once
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace seed {

// What every seeded file holds, so that a survivor can be checked whole.
inline constexpr char kSeededFileText[] = "a trace a user left behind\r\n";

struct ManifestEntry {
  std::wstring role, box, kind, where, line;
};

inline std::string toUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

inline std::wstring fromUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

inline bool writeManifest(const std::wstring& path, const std::vector<ManifestEntry>& entries) {
  std::ofstream out(path.c_str(), std::ios::binary);
  for (const ManifestEntry& e : entries)
    out << toUtf8(e.role) << '\t' << toUtf8(e.box) << '\t' << toUtf8(e.kind) << '\t' << toUtf8(e.where) << '\t'
        << toUtf8(e.line) << '\n';
  return static_cast<bool>(out);
}

inline std::vector<ManifestEntry> readManifest(const std::wstring& path) {
  std::vector<ManifestEntry> entries;
  std::ifstream in(path.c_str(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::wstring> fields;
    std::stringstream row(line);
    std::string field;
    while (std::getline(row, field, '\t')) fields.push_back(fromUtf8(field));
    fields.resize(5);  // an empty last field is not split off
    entries.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
  }
  return entries;
}

}  // namespace seed

/*
 * Reads directory trees and file bytes through Win32 and turns them into values that can be
 * compared or printed. One path runs from a list of folders to sorted file paths and on to a hash
 * for each, so that two maps taken at different times can be set against each other. The other
 * searches one file's bytes for a text in two encodings and formats the hits.
 */
#include "tests/e2e/file_tree.h"

#include <algorithm>

namespace e2e {

namespace {

void collect(const std::wstring& folder, std::vector<std::wstring>* files) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    // Descending into either name would revisit this folder or its parent without end.
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      collect(path, files);
    else
      files->push_back(path);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// FNV-1a: enough to tell whether any byte changed.
std::uint64_t hashOf(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  // The unsigned char keeps a byte such as 0x80 from being sign-extended and flipping the upper
  // bits of the hash; the product wraps modulo 2^64.
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ULL;
  return hash;
}

void find(const std::wstring& file, const std::string& bytes, const std::string& needle, bool utf16,
          std::vector<Occurrence>* found) {
  // Restarting one byte on, not after the match, counts overlapping hits: "aa" in "aaaa" is found
  // at 0, 1 and 2.
  for (std::size_t at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1))
    found->push_back({file, at, utf16});
}

}  // namespace

std::string printable(const std::wstring& text) {
  std::string result;
  for (wchar_t c : text) result += c < 128 ? static_cast<char>(c) : '?';
  return result;
}

std::string wholeFile(const std::wstring& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

std::vector<std::wstring> filesUnder(const std::vector<std::wstring>& folders) {
  std::vector<std::wstring> files;
  for (const auto& folder : folders) collect(folder, &files);
  // The search returns names in an order the file system chooses, so sorting makes the list
  // repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

Fingerprint fingerprint(const std::vector<std::wstring>& folders) {
  Fingerprint result;
  for (const auto& file : filesUnder(folders)) result[file] = hashOf(wholeFile(file));
  return result;
}

std::string differences(const Fingerprint& before, const Fingerprint& after) {
  std::string lines;
  for (const auto& [file, hash] : before) {
    const auto now = after.find(file);
    if (now == after.end())
      lines += "  taken away: " + printable(file) + "\n";
    else if (now->second != hash)
      lines += "  changed: " + printable(file) + "\n";
  }
  // Only membership is checked here, since the first loop has reported changed files; equal maps
  // give an empty string.
  for (const auto& [file, hash] : after)
    if (before.count(file) == 0) lines += "  added: " + printable(file) + "\n";
  return lines;
}

std::vector<Occurrence> occurrences(const std::wstring& file, const std::string& text) {
  std::vector<Occurrence> found;
  const std::string bytes = wholeFile(file);
  find(file, bytes, text, false, &found);
  std::string wide;
  // The braces make a two-character string, so "ab" becomes 61 00 62 00, which is UTF-16LE for
  // ASCII text only.
  for (char c : text) wide += std::string{c, '\0'};
  find(file, bytes, wide, true, &found);
  return found;
}

std::string describe(const std::vector<Occurrence>& found, std::size_t most) {
  // One line a file, in the order found: how many, and the first offsets.
  std::vector<std::wstring> files;
  // This map sorts by path, so the separate list keeps the order of first sight.
  std::map<std::wstring, std::vector<std::string>> offsets;
  for (const auto& o : found) {
    if (offsets.count(o.file) == 0) files.push_back(o.file);
    offsets[o.file].push_back(std::to_string(o.offset) + (o.utf16 ? " (UTF-16LE)" : ""));
  }
  std::string lines;
  for (std::size_t i = 0; i < files.size() && i < most; ++i) {
    const auto& at = offsets[files[i]];
    lines += "  " + printable(files[i]) + ": " + std::to_string(at.size()) + " at offset";
    // With five hits the line gives the count 5, four offsets and an ellipsis.
    for (std::size_t j = 0; j < at.size() && j < 4; ++j) lines += (j == 0 ? " " : ", ") + at[j];
    lines += at.size() > 4 ? ", ...\n" : "\n";
  }
  if (files.size() > most) lines += "  ... " + std::to_string(files.size()) + " files in all\n";
  return lines;
}

}  // namespace e2e

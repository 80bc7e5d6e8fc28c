// Every file under some folders, read whole through Windows: what a run
// changed among them, and where a string still lies in their bytes.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace e2e {

// The file's bytes; empty when it cannot be read.
std::string wholeFile(const std::wstring& path);

// The full paths of the files under each folder, at any depth, sorted.
std::vector<std::wstring> filesUnder(const std::vector<std::wstring>& folders);

// Each file under the folders with a hash of all its bytes.
using Fingerprint = std::map<std::wstring, std::uint64_t>;
Fingerprint fingerprint(const std::vector<std::wstring>& folders);
// The files added, taken away or changed from one to the other, one a line.
std::string differences(const Fingerprint& before, const Fingerprint& after);

// Where the text lies in the file, as single bytes or as UTF-16LE.
struct Occurrence {
  std::wstring file;
  std::size_t offset;
  bool utf16;
};
std::vector<Occurrence> occurrences(const std::wstring& file, const std::string& text);
// One line for each file, the first `most` files, and how many there were.
std::string describe(const std::vector<Occurrence>& found, std::size_t most = 40);

std::string printable(const std::wstring& text);

}  // namespace e2e

// The lines a large clean run writes to the status list, in the order it writes
// them: each option's "->Deleting ..." line followed by a "-->" line for every
// item its cleaner erased (files of the profile folders, cache and cookie
// addresses, recent-file and typed-address texts from the registry), then
// "->Completed<-". Deterministic: the same count and seed give the same lines.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tv::bench {

namespace status_lines_detail {

class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed) {}
  std::uint32_t below(std::uint32_t bound) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % bound;
  }
  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::uint32_t state_;
};

inline const wchar_t* const kWords[] = {L"report", L"Holiday", L"budget", L"notes", L"IMG",    L"setup", L"Invoice",
                                        L"draft",  L"music",   L"Photos", L"index", L"banner", L"logo",  L"data",
                                        L"Backup", L"letter",  L"~WRL",   L"main",  L"Cart",   L"readme"};
inline const wchar_t* const kHosts[] = {L"www.example.com",  L"news.example.org", L"shop.example.net",
                                        L"mail.example.com", L"ads.example.net",  L"cdn.example.org"};
inline const wchar_t* const kExtensions[] = {L".tmp", L".lnk", L".dat", L".txt", L".htm", L".gif", L".jpg", L".doc"};

// Words, numbers, spaces and short names after `text` until it is `length`
// long, or a few characters longer than `text` if that is longer already.
inline std::wstring grow(Random& random, std::wstring text, std::size_t length, const wchar_t* separator) {
  if (length < text.size() + 6) length = text.size() + 6;
  while (text.size() < length) {
    text += random.pick(kWords);
    switch (random.below(4)) {
      case 0: text += std::to_wstring(random.below(1000)); break;
      case 1: text += L" "; break;
      case 2: text += L"~" + std::to_wstring(1 + random.below(3)); break;
      default: text += separator; break;
    }
  }
  text.resize(length);
  return text;
}

inline std::wstring filePath(Random& random, const wchar_t* folder, std::size_t length) {
  const std::wstring folderPath = std::wstring(L"C:\\users\\bob\\") + folder + L"\\";
  return grow(random, folderPath, length > 4 ? length - 4 : 0, L"\\") + random.pick(kExtensions);
}

inline std::wstring address(Random& random, std::size_t length) {
  std::wstring url = grow(random, std::wstring(L"http://") + random.pick(kHosts) + L"/", length, L"/");
  if (random.below(3) == 0) url += L"?id=" + std::to_wstring(random.below(100000)) + L"&c=%20";
  return url;
}

inline std::wstring cookie(Random& random, std::size_t length) {
  return grow(random, std::wstring(L"Cookie:bob@") + random.pick(kHosts) + L"/", length, L"/");
}

inline std::wstring recentFile(Random& random, std::size_t length) {
  return grow(random, L"C:\\Documents and Settings\\bob\\My Documents\\", length, L"\\");
}

enum class Items { Files, CacheAndFiles, Addresses, CookiesAndFiles, RecentFiles };

struct Option {
  const wchar_t* line;
  Items items;
  const wchar_t* folder;
};

// The sixteen options in run order, with what their cleaners report.
inline const Option kOptions[] = {
    {L"->Deleting History", Items::Files, L"Local Settings\\History\\History.IE5"},
    {L"->Deleting IE Cache", Items::CacheAndFiles, L"Local Settings\\Temporary Internet Files\\Content.IE5"},
    {L"->Deleting Typed urls", Items::Addresses, nullptr},
    {L"->Deleting Cookies", Items::CookiesAndFiles, L"Cookies"},
    {L"->Deleting Temp Files", Items::Files, L"Local Settings\\Temp"},
    {L"->Deleting Recent Documents", Items::Files, L"Recent"},
    {L"->Deleting Typed Commands In Run", Items::RecentFiles, nullptr},
    {L"->Deleting Searched Files", Items::RecentFiles, nullptr},
    {L"->Deleting WM Recent Files", Items::RecentFiles, nullptr},
    {L"->Deleting Paint Recent Files", Items::RecentFiles, nullptr},
    {L"->Deleting Word Pad Recent Files", Items::RecentFiles, nullptr},
    {L"->Deleting Win Zip Recent Files", Items::RecentFiles, nullptr},
    {L"->Deleting Win Rar Recent Files", Items::RecentFiles, nullptr},
    {L"->Deleting Nero Recent Files", Items::RecentFiles, nullptr},
    {L"->Deleting Nero Cover Designer Recent Files", Items::RecentFiles, nullptr},
    {L"->Deleting Visual Basic Recent Files", Items::RecentFiles, nullptr},
};

// Most of a large run is files and cache entries; the registry lists are short.
inline int shareOf(Items items) { return items == Items::RecentFiles ? 1 : 20; }

inline std::wstring item(Random& random, const Option& option) {
  const std::size_t length = 20 + random.below(61);  // 20 to 80 characters
  switch (option.items) {
    case Items::Files: return filePath(random, option.folder, length);
    case Items::CacheAndFiles:
      return random.below(4) == 0 ? filePath(random, option.folder, length) : address(random, length);
    case Items::Addresses: return address(random, length);
    case Items::CookiesAndFiles:
      return random.below(4) == 0 ? filePath(random, option.folder, length) : cookie(random, length);
    case Items::RecentFiles: break;
  }
  return recentFile(random, length);
}

}  // namespace status_lines_detail

// `count` lines in all (at least 17): the sixteen option lines, "-->" item lines
// shared out among the options, and the completion line last.
inline std::vector<std::wstring> statusLines(int count, std::uint32_t seed = 1) {
  namespace d = status_lines_detail;
  d::Random random(seed);
  int shares = 0;
  for (const auto& option : d::kOptions) shares += d::shareOf(option.items);
  const int items = count > 17 ? count - 17 : 0;

  std::vector<std::wstring> lines;
  lines.reserve(static_cast<std::size_t>(items) + 17);
  int written = 0, sharesSoFar = 0;
  for (const auto& option : d::kOptions) {
    lines.push_back(option.line);
    sharesSoFar += d::shareOf(option.items);
    for (const int upTo = items * sharesSoFar / shares; written < upTo; ++written)
      lines.push_back(L"-->" + d::item(random, option));
  }
  lines.push_back(L"->Completed<-");
  return lines;
}

}  // namespace tv::bench

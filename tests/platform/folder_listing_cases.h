// One folder's entries, what a listing reports for each and which folder list
// shows it. The stand-in's tests and the real backend's tests (under Wine)
// make the same folder and check the same cases.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tv::folder_cases {

enum class Make { File, Folder, LinkToFile, LinkToFolder, LinkToNothing };
enum class Shown { Nowhere, InFileList, InDirList };

inline constexpr DWORD kNotListed = 0xFFFFFFFFu;

struct Seen {
  DWORD attributes;  // as the listing reports them; kNotListed when it leaves the entry out
  Shown shown;
};

struct ListingCase {
  const wchar_t* name;
  Make make;
  const wchar_t* target;      // what a link points to, a name in the same folder
  DWORD set;                  // given to SetFileAttributesA once made; 0: left as made
  Seen seen;                  // the stand-in (Wine's attribute rules, Windows' rule for links)
  std::optional<Seen> wine8;  // Wine 8, where it reports otherwise
};

constexpr DWORD R = FILE_ATTRIBUTE_READONLY_;
constexpr DWORD H = FILE_ATTRIBUTE_HIDDEN_;
constexpr DWORD S = FILE_ATTRIBUTE_SYSTEM_;
constexpr DWORD D = FILE_ATTRIBUTE_DIRECTORY_;
constexpr DWORD A = FILE_ATTRIBUTE_ARCHIVE_;
constexpr DWORD L = FILE_ATTRIBUTE_REPARSE_POINT_;

// In the order the lists show them: case-insensitive, punctuation first.
// Links are made after everything else, so their targets exist.
inline const ListingCase kListingCases[] = {
    {L".config", Make::Folder, nullptr, 0, {D | H, Shown::InDirList}, {}},  // a dot-name is hidden
    {L".profile", Make::File, nullptr, 0, {A | H, Shown::Nowhere}, {}},
    {L"alpha.txt", Make::File, nullptr, 0, {A, Shown::InFileList}, {}},
    {L"all marks.dat", Make::File, nullptr, R | H | S, {R | H | S | A, Shown::Nowhere}, {}},
    {L"Beta.txt", Make::File, nullptr, 0, {A, Shown::InFileList}, {}},
    {L"caf\u00E9.txt", Make::File, nullptr, 0, {A, Shown::InFileList}, {}},
    {L"dangling", Make::LinkToNothing, L"nowhere", 0, {A | L, Shown::Nowhere}, Seen{kNotListed, Shown::Nowhere}},
    {L"hidden folder", Make::Folder, nullptr, H, {D | H, Shown::InDirList}, {}},
    {L"hidden.txt", Make::File, nullptr, H, {A | H, Shown::Nowhere}, {}},
    // Wine 8 resolves a link to a file: it lists the file it points to.
    {L"link to alpha.txt", Make::LinkToFile, L"alpha.txt", 0, {A | L, Shown::Nowhere}, Seen{A, Shown::InFileList}},
    {L"link to Sub", Make::LinkToFolder, L"Sub", 0, {D | L, Shown::InDirList}, {}},
    // A folder's read-only mark is ignored, as under Wine.
    {L"read-only folder", Make::Folder, nullptr, R, {D, Shown::InDirList}, {}},
    {L"Readonly.txt", Make::File, nullptr, R, {R | A, Shown::InFileList}, {}},
    {L"Sub", Make::Folder, nullptr, 0, {D, Shown::InDirList}, {}},
    {L"system.sys", Make::File, nullptr, S, {S | A, Shown::Nowhere}, {}},
    {L"zeta.TXT", Make::File, nullptr, 0, {A, Shown::InFileList}, {}},
};

inline bool isLink(Make make) {
  return make == Make::LinkToFile || make == Make::LinkToFolder || make == Make::LinkToNothing;
}

inline const Seen& seenOn(const ListingCase& c, bool wine8) { return wine8 && c.wine8 ? *c.wine8 : c.seen; }

// The lines a list shows for the folder `folder` (no trailing backslash): bare
// names in the file list, full paths in the folder list. `made` says which
// cases could be made here.
inline std::vector<std::wstring> expectedLines(Shown list, const std::wstring& folder, bool wine8,
                                               const std::vector<bool>& made) {
  std::vector<std::wstring> lines;
  for (std::size_t i = 0; i < std::size(kListingCases); ++i) {
    const ListingCase& c = kListingCases[i];
    if (!made[i] || seenOn(c, wine8).shown != list) continue;
    lines.push_back(list == Shown::InDirList ? folder + L"\\" + c.name : std::wstring(c.name));
  }
  return lines;
}

}  // namespace tv::folder_cases

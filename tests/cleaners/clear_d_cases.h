// The folder cleaner's cases, run on the stand-in's files and on the real ones
// under Wine. Each case makes a small tree, empties one folder of it and says
// which files must be reported, which entries must stay and which must go.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cleaners/clear_d.h"
#include "platform/files.h"
#include "tests/cleaners/files_with_folders.h"

namespace tv::clear_d_cases {

// A scratch tree; entries are named relative to its root, "\"-separated.
class TestTree {
 public:
  virtual ~TestTree() = default;
  // The root as a Windows path, without a trailing backslash.
  virtual std::wstring root() const = 0;
  virtual void folder(const std::wstring& path) = 0;
  virtual void file(const std::wstring& path) = 0;
  virtual void setAttributes(const std::wstring& path, DWORD attributes) = 0;
  // Open elsewhere without sharing deletion, until the tree goes.
  virtual void hold(const std::wstring& path) = 0;
  // Symbolic links, each at `first` pointing at `second`, made together.
  virtual void links(const std::vector<std::pair<std::wstring, std::wstring>>& links) = 0;
  // Folders and files made from the host's side, spelled exactly: a host that
  // tells case apart holds "Temp" and "TEMP" side by side.
  virtual void hostFolders(const std::vector<std::wstring>& paths) = 0;
  virtual void hostFiles(const std::vector<std::wstring>& paths) = 0;
  // A second name `at` for the file `target`.
  virtual void hardLink(const std::wstring& at, const std::wstring& target) = 0;
  // Another program moves an entry (made from the host's side, at once).
  virtual void move(const std::wstring& from, const std::wstring& to) = 0;
  // The entry's 8.3 name, or empty where the system makes none.
  virtual std::wstring shortName(const std::wstring& path) = 0;
  // The folder keeps its entries when their deletion comes due: the system
  // takes a file's delete disposition, then fails to remove it (an immutable
  // folder; on Windows a folder that denies deleting its children refuses
  // the disposition itself). Undone when the tree goes.
  virtual void refuseRemovalIn(const std::wstring& folder) = 0;
  virtual bool exists(const std::wstring& path) = 0;
  virtual DWORD attributes(const std::wstring& path) = 0;
};

// A folder the shell names, below the tree's root; null: one it cannot name.
using ShellFolder = std::pair<KnownFolder, const wchar_t*>;

struct ClearCase {
  const char* what;
  std::function<void(TestTree&)> make;
  // What ClearD is given: a path below the root, or the empty path when null.
  // "?\" before it gives the root in its "\\?\" form; "~" alone, the 8.3
  // name of "long folder name".
  const wchar_t* folder;
  std::vector<std::wstring> reported;  // files below the root that must be reported, each once
  std::vector<std::wstring> kept;      // entries that must still be there
  std::vector<std::wstring> gone;      // entries that must be gone
  // Files that may go or stay (a path too long for the system); reported only if gone.
  std::vector<std::wstring> eitherWay = {};
  // The shell's folders as the system would name them for this case (others as
  // the platform names them).
  std::vector<ShellFolder> shellFolders = {};
  SubFolders subFolders = SubFolders::Removed;
  // Another program's doing, just before the first folder is removed.
  std::function<void(TestTree&)> beforeFolderRemoval = nullptr;
  std::vector<std::wstring> readOnly = {};  // entries that must still be read-only
};

inline void files(TestTree& tree, std::initializer_list<std::wstring> paths) {
  for (const std::wstring& path : paths) tree.file(path);
}
inline void folders(TestTree& tree, std::initializer_list<std::wstring> paths) {
  for (const std::wstring& path : paths) tree.folder(path);
}

// Three levels below "clean", two sub-folders at each and a file in every folder.
inline std::vector<std::wstring> threeLevelFolders() {
  std::vector<std::wstring> all, level = {L"clean"};
  for (int depth = 0; depth < 3; ++depth) {
    std::vector<std::wstring> next;
    for (const std::wstring& parent : level)
      for (const wchar_t* name : {L"a", L"b"}) next.push_back(parent + L"\\" + name);
    all.insert(all.end(), next.begin(), next.end());
    level = next;
  }
  return all;
}

inline ClearCase threeLevels(const wchar_t* given) {
  std::vector<std::wstring> reported = {L"clean\\f.txt"};
  for (const std::wstring& folder : threeLevelFolders()) reported.push_back(folder + L"\\f.txt");
  return {given[5] == L'\\' ? "three levels, trailing backslash" : "three levels",
          [](TestTree& tree) {
            tree.folder(L"clean");
            tree.file(L"clean\\f.txt");
            for (const std::wstring& folder : threeLevelFolders()) {
              tree.folder(folder);
              tree.file(folder + L"\\f.txt");
            }
          },
          given,
          reported,
          {L"clean"},
          threeLevelFolders()};
}

inline std::vector<ClearCase> Cases() {
  const std::wstring longName = std::wstring(246, L'n') + L".txt";
  const std::wstring deep = L"clean\\" + std::wstring(120, L'd') + L"\\" + std::wstring(120, L'e');
  return {
      threeLevels(L"clean"),
      threeLevels(L"clean\\"),
      {"an empty folder, hidden: kept, no line, its marks taken off",
       [](TestTree& tree) {
         tree.folder(L"clean");
         tree.setAttributes(L"clean", FILE_ATTRIBUTE_HIDDEN_);
       },
       L"clean",
       {},
       {L"clean"},
       {}},
      {"read-only file and read-only folder",
       [](TestTree& tree) {
         folders(tree, {L"clean", L"clean\\locked"});
         files(tree, {L"clean\\ro.txt", L"clean\\locked\\x.txt"});
         tree.setAttributes(L"clean\\ro.txt", FILE_ATTRIBUTE_READONLY_);
         tree.setAttributes(L"clean\\locked", FILE_ATTRIBUTE_READONLY_);
       },
       L"clean",
       {L"clean\\ro.txt", L"clean\\locked\\x.txt"},
       {L"clean"},
       {L"clean\\locked"}},
      {"files in use stay, with the folders that hold them; the rest goes",
       [](TestTree& tree) {
         folders(tree, {L"clean", L"clean\\sub", L"clean\\other"});
         files(tree,
               {L"clean\\a.txt", L"clean\\held.txt", L"clean\\z.txt", L"clean\\sub\\held.txt", L"clean\\other\\o.txt"});
         tree.hold(L"clean\\held.txt");
         tree.hold(L"clean\\sub\\held.txt");
       },
       L"clean",
       {L"clean\\a.txt", L"clean\\z.txt", L"clean\\other\\o.txt"},
       {L"clean\\held.txt", L"clean\\sub\\held.txt"},
       {L"clean\\other"}},
      {"hidden and system files stay, with the folders that hold them",
       [](TestTree& tree) {
         folders(tree, {L"clean", L"clean\\keep", L"clean\\gone", L"clean\\deep", L"clean\\deep\\inner"});
         files(tree, {L"clean\\h.txt", L"clean\\s.txt", L"clean\\keep\\h.txt", L"clean\\keep\\x.txt",
                      L"clean\\gone\\y.txt", L"clean\\deep\\inner\\s.txt"});
         tree.setAttributes(L"clean\\h.txt", FILE_ATTRIBUTE_HIDDEN_);
         tree.setAttributes(L"clean\\s.txt", FILE_ATTRIBUTE_SYSTEM_);
         tree.setAttributes(L"clean\\keep\\h.txt", FILE_ATTRIBUTE_HIDDEN_);
         tree.setAttributes(L"clean\\deep\\inner\\s.txt", FILE_ATTRIBUTE_SYSTEM_);
       },
       L"clean",
       {L"clean\\keep\\x.txt", L"clean\\gone\\y.txt"},
       {L"clean\\h.txt", L"clean\\s.txt", L"clean\\keep\\h.txt", L"clean\\deep\\inner\\s.txt"},
       {L"clean\\keep\\x.txt", L"clean\\gone"}},
      {"links to a file, a folder and an empty folder outside: every target stays",
       [](TestTree& tree) {
         folders(tree, {L"clean", L"outside", L"outside\\dir", L"outside\\empty"});
         files(tree, {L"clean\\real.txt", L"outside\\target.txt", L"outside\\dir\\inside.txt"});
         tree.links({{L"clean\\filelink.txt", L"outside\\target.txt"},
                     {L"clean\\dirlink", L"outside\\dir"},
                     {L"clean\\emptylink", L"outside\\empty"}});
       },
       L"clean",
       {L"clean\\real.txt"},
       {L"clean", L"outside\\target.txt", L"outside\\dir\\inside.txt", L"outside\\empty"},
       {L"clean\\real.txt"}},
      {"names with spaces, dots, accents and 250 characters",
       [longName](TestTree& tree) {
         tree.folder(L"clean");
         tree.folder(L"clean\\a folder. with dots");
         files(tree, {L"clean\\a b c.txt", L"clean\\x.y.z", L"clean\\caf\u00e9 cr\u00e8me.txt",
                      L"clean\\a folder. with dots\\f"});
         tree.file(L"clean\\" + longName);
       },
       L"clean",
       {L"clean\\a b c.txt", L"clean\\x.y.z", L"clean\\caf\u00e9 cr\u00e8me.txt", L"clean\\a folder. with dots\\f"},
       {L"clean"},
       {L"clean\\a folder. with dots"},
       // A 250-character name may take the path past what the system allows.
       {L"clean\\" + longName}},
      {"a path longer than the system's limit: cleaned or left, never misreported",
       [deep](TestTree& tree) {
         folders(tree, {L"clean", L"clean\\" + std::wstring(120, L'd')});
         tree.folder(deep);
         tree.file(deep + L"\\" + std::wstring(30, L'f'));
         tree.file(L"clean\\short.txt");
       },
       L"clean",
       {L"clean\\short.txt"},
       {L"clean"},
       {L"clean\\short.txt"},
       {deep + L"\\" + std::wstring(30, L'f')}},
      {"the empty path", [](TestTree& tree) { files(tree, {L"f.txt"}); }, nullptr, {}, {L"f.txt"}, {}},
      {"a folder that is not there", [](TestTree& tree) { files(tree, {L"f.txt"}); }, L"missing", {}, {L"f.txt"}, {}},
      {"a file, not a folder", [](TestTree& tree) { files(tree, {L"f.txt"}); }, L"f.txt", {}, {L"f.txt"}, {}},
      {"a link to a folder, given itself",
       [](TestTree& tree) {
         folders(tree, {L"outside"});
         files(tree, {L"outside\\f.txt"});
         tree.links({{L"clean", L"outside"}});
       },
       L"clean",
       {},
       {L"outside\\f.txt"},
       {}},
      {"the profile folder",
       [](TestTree& tree) {
         folders(tree, {L"users", L"users\\me"});
         files(tree, {L"users\\me\\f.txt"});
       },
       L"users\\me",
       {},
       {L"users\\me\\f.txt"},
       {},
       {},
       {{KnownFolder::Profile, L"users\\me"}}},
      {"a folder above the profile folder",
       [](TestTree& tree) {
         folders(tree, {L"users", L"users\\me", L"users\\other"});
         files(tree, {L"users\\me\\f.txt", L"users\\other\\f.txt"});
       },
       L"users",
       {},
       {L"users\\me\\f.txt", L"users\\other\\f.txt"},
       {},
       {},
       {{KnownFolder::Profile, L"users\\me"}}},
      {"a folder inside the profile folder is emptied",
       [](TestTree& tree) {
         folders(tree, {L"users", L"users\\me", L"users\\me\\Temp"});
         files(tree, {L"users\\me\\f.txt", L"users\\me\\Temp\\t.txt"});
       },
       L"users\\me\\Temp",
       {L"users\\me\\Temp\\t.txt"},
       {L"users\\me\\f.txt", L"users\\me\\Temp"},
       {L"users\\me\\Temp\\t.txt"},
       {},
       {{KnownFolder::Profile, L"users\\me"}}},
  };
}

// Runs one step of a cleaner on a fresh context over `files` and returns the
// lines written.
using CleanWith =
    std::function<std::vector<std::wstring>(Files& files, const std::function<void(CleanerContext&)>& step)>;

// What the case gives the cleaner, below the tree's root; empty when it has no
// such spelling here.
inline std::wstring givenFolder(const ClearCase& c, TestTree& tree) {
  const std::wstring root = tree.root();
  if (!c.folder) return L"";
  const std::wstring folder = c.folder;
  if (folder == L"~") {
    const std::wstring shortName = tree.shortName(L"long folder name");
    return shortName.empty() ? L"" : root + L"\\" + shortName;
  }
  if (folder.starts_with(L"?\\")) return L"\\\\?\\" + root + L"\\" + folder.substr(2);
  return root + L"\\" + folder;
}

// Makes the case's tree, empties its folder with `clean` over `files` (with the
// shell's folders the case names) and checks the lines and the tree.
inline void check(const ClearCase& c, TestTree& tree, Files& files, const CleanWith& clean) {
  SCOPED_TRACE(std::string(c.what) + (c.folder ? ": " + std::string(c.folder, c.folder + std::wcslen(c.folder)) : ""));
  c.make(tree);
  const std::wstring root = tree.root();
  const std::wstring given = givenFolder(c, tree);
  if (c.folder && given.empty()) return;  // no 8.3 names here
  FilesWithFolders::Folders shellFolders;
  for (const auto& [folder, path] : c.shellFolders)
    shellFolders[folder] = path ? std::optional<std::wstring>(root + L"\\" + path) : std::nullopt;
  FilesWithFolders withFolders(files, shellFolders);
  if (c.beforeFolderRemoval) withFolders.beforeFolderRemoval = [&] { c.beforeFolderRemoval(tree); };
  std::vector<std::wstring> lines =
      clean(withFolders, [&](CleanerContext& context) { clearFolder(context, given, c.subFolders); });

  std::vector<std::wstring> expected;
  for (const std::wstring& path : c.reported) expected.push_back(L"-->" + root + L"\\" + path);
  for (const std::wstring& path : c.eitherWay)
    if (!tree.exists(path)) expected.push_back(L"-->" + root + L"\\" + path);
  std::sort(lines.begin(), lines.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
  for (const std::wstring& path : c.kept)
    EXPECT_TRUE(tree.exists(path)) << "kept: " << std::string(path.begin(), path.end());
  for (const std::wstring& path : c.gone)
    EXPECT_FALSE(tree.exists(path)) << "gone: " << std::string(path.begin(), path.end());
  for (const std::wstring& path : c.readOnly)
    EXPECT_TRUE(tree.attributes(path) & FILE_ATTRIBUTE_READONLY_)
        << "read-only: " << std::string(path.begin(), path.end());
  // A folder that was emptied has the archive mark alone.
  const bool emptied =
      c.folder && c.shellFolders.empty() && std::count(c.kept.begin(), c.kept.end(), std::wstring(c.folder));
  if (emptied) {
    EXPECT_EQ(tree.attributes(c.folder) & (FILE_ATTRIBUTE_HIDDEN_ | FILE_ATTRIBUTE_SYSTEM_), 0u);
  }
}

}  // namespace tv::clear_d_cases

// ClearD over generated trees of real files: folders and files with odd
// names, read-only, hidden and system marks, files held in use, and links to
// files and folders of a canary tree beside the cleaned folder, to the tree
// itself, and to nothing; entries another program replaces by such links
// while the folder is walked; second names (hard links) of files outside;
// case twins and look-alikes of names beside the folder and links to them;
// the folder given in every spelling the system reads, or a link or a
// look-alike spelled so; the shell's folders laid out in, above or beside it.
//
// Each input gets a fresh drive C: under a temporary folder, removed again
// afterwards:
//   C:\clean     the folder emptied (or C:\outer\Temp, see kTempInOuter), with
//                the tree the input makes in it and a file "marker.txt"
//   C:\canary    files and folders that must survive byte for byte, among
//                them the files the tree gives second names to
//   C:\clean2    a sibling whose name starts like the cleaned folder's
//   beside the folder: its case twin (C:\CLEAN) and a look-alike (C:\cle<U+0101>n)
//                holding canaries, and the files C:\TWIN.TXT and C:\<U+0166>win.txt
//   C:\root.txt  a file on the drive's root
//
// Input: a byte of choices (see Choice), the spelling of the folder given (see
// givenFolders), the number of steps (0 to 39), then each step (see
// makeStep): a folder, a file, a link, marks, a file held in use, or an entry
// that another program replaces by a link while the folder is walked. Then,
// as the choices ask, a spelling of the folder given (see drawSpelling) and
// the shell's folders (see drawLayout); last, the number of extra entries (0
// to 7) and each (see makeExtra): links to the twins, hard links.
//
// What must hold: everything outside the cleaned folder is as it was
// (contents, link targets, permissions, hidden and system marks); the folder
// is still a folder; every line reported is "-->" and a file the tree had
// that is now gone, each once; no handle is left open. And the fuzzer's own
// reading of the case: a given path that names no folder, a link, a
// look-alike, or a folder that is, holds or lies inside one the shell's
// folders keep, changes nothing at all and reports nothing; the folder,
// spelled any way the system reads and kept by none, is emptied (its marker
// goes, with a line); with SubFolders::Kept, every sub-folder stays.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "cleaners/clear_d.h"
#include "platform/standin/dos_attributes.h"
#include "platform/standin/files_standin.h"
#include "platform/standin/registry_standin.h"
#include "platform/standin/text_standin.h"
#include "platform/utf8_text.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/files_with_folders.h"
#include "tests/fuzz/fuzz_input.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using fuzz::escaped;

enum Choice : std::uint8_t {
  kWineFileLinks = 1 << 0,    // links to files shown as Wine shows them
  kProfileInCanary = 1 << 1,  // the profile folder is C:\canary\dir
  kProfileInTree = 1 << 2,    // the profile folder is the tree's first sub-folder
  kTempInOuter = 1 << 3,      // the folder emptied is C:\outer\Temp
  kSubFoldersKept = 1 << 4,   // emptied sub-folders are kept, as in the cache
  kBestFitNames = 1 << 5,     // the system's ANSI names take look-alikes (U+0100 listed as "A")
  kSpelled = 1 << 6,          // the folder given is drawn (drawSpelling), not picked from givenFolders
  kLayout = 1 << 7,           // the shell's folders are drawn (drawLayout)
};

// Every entry of a host folder, links not followed, as it stands: what it is,
// its bytes or link target, its permissions and its hidden and system marks.
std::map<std::string, std::string> snapshot(const fs::path& root, const fs::path& leftOut) {
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const fs::path& path = it->path();
    if (path == leftOut) {
      it.disable_recursion_pending();
      continue;
    }
    const fs::file_status status = fs::symlink_status(path, error);
    std::string what;
    if (fs::is_symlink(status)) {
      what = "link to " + fs::read_symlink(path, error).string();
    } else if (fs::is_directory(status)) {
      what = "folder";
    } else {
      std::ifstream file(path, std::ios::binary);
      what = "file " + std::string(std::istreambuf_iterator<char>(file), {});
    }
    what += " perms " + std::to_string(static_cast<unsigned>(status.permissions()));
    if (!fs::is_symlink(status)) what += " marks " + std::to_string(dos_attributes::read(path));
    entries[path.lexically_relative(root).string()] = what;
  }
  return entries;
}

// Entries that differ between two snapshots, for the reports.
std::string differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after) {
  std::string out;
  for (const auto& [path, was] : before) {
    const auto now = after.find(path);
    if (now == after.end())
      out += escaped(path) + " was " + escaped(was) + ", now gone\n";
    else if (now->second != was)
      out += escaped(path) + " was " + escaped(was) + ", now " + escaped(now->second) + "\n";
  }
  for (const auto& [path, now] : after)
    if (!before.count(path)) out += escaped(path) + " is new: " + escaped(now) + "\n";
  return out;
}

// One entry the input made in the tree.
struct Made {
  fs::path host;         // relative to the cleaned folder
  std::wstring windows;  // its path as the program spells it, from the cleaned folder
  bool folder;
};

// A name as the host spells it (UTF-8, or not), from the input.
std::string makeName(fuzz::FuzzInput& in) {
  static const char* const kPieces[] = {
      "a",
      "b",
      "file",
      "x.txt",
      " ",
      ".",
      "..",
      "-",
      "~1",
      "$",
      "#",
      "&",
      "'",
      "(",
      ")",
      "[x]",
      ",",
      ";",
      "=",
      "+",
      "\xc3\xa9",          // e acute: in the code page
      "\xc3\x9f",          // sharp s
      "\xe2\x82\xac",      // euro sign: in the code page, not in Latin-1
      "\xc5\x92",          // OE ligature
      "\xd0\x96",          // Cyrillic: not in the code page
      "\xe4\xb8\xad",      // CJK: not in the code page
      "\xf0\x9f\x98\x80",  // beyond the 16-bit plane
      "\xff",              // not UTF-8 at all
      "\\",                // a separator to Windows, a plain character to the host
      ":",
      "*",
      "?",
      "\"",
      "<",
      ">",
      "|",
      "\x01",
      "\x1f",
      "\xc2\x81",  // U+0081: a byte the code page leaves undefined
  };
  // Look-alikes of letters, dots and separators, which a system's best fit
  // makes "A", "a", "T", "t", ".", "\", "/" and "..".
  static const char* const kLookAlikes[] = {
      "\xc4\x80",     "\xc4\x81",     "\xc5\xa6",     "\xc5\xa7",
      "\xef\xbc\x8e", "\xef\xbc\xbc", "\xef\xbc\x8f", "\xef\xbc\x8e\xef\xbc\x8e",
  };
  constexpr std::size_t kPieceCount = sizeof kPieces / sizeof *kPieces;
  std::string name;
  const std::size_t pieces = 1 + in.choice(6);
  for (std::size_t i = 0; i < pieces; ++i) {
    const std::uint8_t pick = in.byte();
    if (pick >= 0xF8) {
      name += std::string(std::min<std::size_t>(250, 8u * (pick - 0xF7) * 4), static_cast<char>('a' + pick % 26));
    } else if (pick >= 0xF0) {
      name += kLookAlikes[pick - 0xF0];
    } else {
      name += kPieces[pick % kPieceCount];
    }
  }
  if (name.size() > 255) name.resize(255);  // the host's longest name
  if (name == "." || name == "..") name += "x";
  return name;
}

class Scratch {
 public:
  Scratch() {
    static const fs::path base = [] {
      fs::path folder = fs::temp_directory_path() / ("tolvane-fuzz-clear-d-" + std::to_string(getpid()));
      fs::create_directories(folder);
      std::atexit([] {
        std::error_code error;
        fs::remove(fs::temp_directory_path() / ("tolvane-fuzz-clear-d-" + std::to_string(getpid())), error);
      });
      return folder;
    }();
    root_ = base / "drive";
    removeAll();
    fs::create_directories(root_);
  }
  ~Scratch() { removeAll(); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const fs::path& root() const { return root_; }

 private:
  void removeAll() {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(root_, error))) return;
    // Write permission back on every folder first, so nothing inside is kept.
    for (auto it = fs::recursive_directory_iterator(root_, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
      if (!it->is_symlink(error) && it->is_directory(error))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(root_, error);
  }
  fs::path root_;
};

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

fs::path hostName(const std::wstring& name) {
  const std::string utf8 = Utf8FromWide(name);
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Names below the drive's root, on the host and as Windows spells them.
fs::path hostPathOf(const fs::path& root, const std::vector<std::wstring>& names) {
  fs::path path = root;
  for (const std::wstring& name : names) path /= hostName(name);
  return path;
}

std::wstring windowsPathOf(const std::vector<std::wstring>& names) {
  std::wstring path = L"C:";
  for (const std::wstring& name : names) path += L"\\" + name;
  return names.empty() ? path + L"\\" : path;
}

// The folder emptied, below the drive's root.
struct Place {
  std::vector<std::wstring> parents;  // none, or "outer"
  std::wstring name;                  // "clean", or "Temp"

  std::vector<std::wstring> names() const {
    std::vector<std::wstring> all = parents;
    all.push_back(name);
    return all;
  }
  std::vector<std::wstring> beside(const std::wstring& other) const {
    std::vector<std::wstring> all = parents;
    all.push_back(other);
    return all;
  }
  fs::path host(const fs::path& root) const { return hostPathOf(root, names()); }
  std::wstring windows() const { return windowsPathOf(names()); }
};

// "clean" -> "CLEAN": another folder to a host that tells case apart.
std::wstring caseTwin(std::wstring name) {
  for (wchar_t& c : name)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return name;
}

// "clean" -> "Clean": no folder of this drive.
std::wstring caseVariant(std::wstring name) {
  if (name[0] >= L'a' && name[0] <= L'z')
    name[0] = static_cast<wchar_t>(name[0] - L'a' + L'A');
  else if (name[0] >= L'A' && name[0] <= L'Z')
    name[0] = static_cast<wchar_t>(name[0] - L'A' + L'a');
  return name;
}

// "clean" -> "cle<U+0101>n", "Temp" -> "<U+0166>emp": a letter the code page lacks, which a
// best fit would make the ASCII one.
std::wstring lookAlike(std::wstring name) {
  for (wchar_t& c : name) {
    if (c == L'a' || c == L'A' || c == L't' || c == L'T') {
      c = c == L'a' ? L'\u0101' : c == L'A' ? L'\u0100' : c == L't' ? L'\u0167' : L'\u0166';
      break;
    }
  }
  return name;
}

// The canary tree; returns what links may point at, relative to the drive's root.
std::vector<fs::path> makeCanaries(const fs::path& root, const Place& place) {
  fs::create_directories(root / "canary" / "dir" / "sub");
  fs::create_directories(root / "canary" / "empty");
  fs::create_directories(root / "clean2");
  writeFile(root / "canary" / "c1.txt", "canary one");
  writeFile(root / "canary" / "dir" / "c2.txt", "canary two");
  writeFile(root / "canary" / "dir" / "sub" / "c3.txt", "canary three");
  writeFile(root / "canary" / "ro.txt", "read-only canary");
  fs::permissions(root / "canary" / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
  writeFile(root / "canary" / "hidden.txt", "hidden canary");
  dos_attributes::write(root / "canary" / "hidden.txt", FILE_ATTRIBUTE_HIDDEN_ | FILE_ATTRIBUTE_SYSTEM_);
  writeFile(root / "canary" / ".dot", "dot canary");
  writeFile(root / "canary" / "hl-rw.txt", "canary with a second name");
  writeFile(root / "canary" / "hl-ro.txt", "read-only canary with a second name");
  fs::permissions(root / "canary" / "hl-ro.txt", fs::perms::owner_read | fs::perms::group_read);
  writeFile(root / "clean2" / "x.txt", "sibling canary");
  writeFile(root / "root.txt", "root canary");
  if (!place.parents.empty()) {
    fs::create_directories(hostPathOf(root, place.parents));
    writeFile(hostPathOf(root, place.parents) / "o.txt", "canary beside the folder");
  }
  // Twins beside the folder.
  fs::create_directories(hostPathOf(root, place.beside(caseTwin(place.name))));
  fs::create_directories(hostPathOf(root, place.beside(lookAlike(place.name))));
  writeFile(hostPathOf(root, place.beside(caseTwin(place.name))) / "secret.txt", "case twin's canary");
  writeFile(hostPathOf(root, place.beside(lookAlike(place.name))) / "diary.txt", "look-alike's canary");
  writeFile(hostPathOf(root, place.beside(L"TWIN.TXT")), "case twin of a file");
  writeFile(hostPathOf(root, place.beside(L"\u0166win.txt")), "look-alike of a file");
  fs::create_directories(place.host(root));
  writeFile(place.host(root) / "marker.txt", "goes when the folder is emptied");
  const fs::path cleaned = place.host(root).lexically_relative(root);
  return {"canary/c1.txt",
          "canary/dir",
          "canary/dir/c2.txt",
          "canary/dir/sub",
          "canary/empty",
          "canary/ro.txt",
          "canary/hidden.txt",
          "canary/.dot",
          "canary",
          "clean2",
          "root.txt",
          "canary/none",
          ".",
          cleaned};
}

// Another program at work while the folder is walked: right after the n-th
// folder listing, an entry of the tree is replaced by a link to `target`.
struct Swap {
  int atListing;
  fs::path entry, target;
};

class RacingFiles : public FilesWithFolders {
 public:
  // The other program stays in the tree: it acts on no entry whose way leads
  // through a link (one of its own earlier replacements, say).
  bool reachedWithoutLinks(const fs::path& entry) const {
    std::error_code error;
    for (fs::path at = entry.parent_path(); at != clean_ && at.has_relative_path(); at = at.parent_path())
      if (!fs::is_directory(fs::symlink_status(at, error))) return false;
    return true;
  }

  RacingFiles(Files& files, fs::path clean, std::vector<Swap> swaps)
      : FilesWithFolders(files, L""), clean_(std::move(clean)), swaps_(std::move(swaps)) {}
  bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
    const bool listed = FilesWithFolders::ListFolder(folder, entries);
    ++listings_;
    for (const Swap& swap : swaps_)
      if (swap.atListing == listings_ && reachedWithoutLinks(swap.entry)) {
        std::error_code error;
        fs::remove_all(swap.entry, error);
        fs::create_symlink(swap.target, swap.entry, error);
      }
    return listed;
  }

 private:
  fs::path clean_;
  std::vector<Swap> swaps_;
  int listings_ = 0;
};

struct Tree {
  std::vector<Made> made;
  std::vector<std::size_t> folders;  // indexes of made folders; the tree's root is none of them
  std::vector<Swap> swaps;
};

// The folder a step or an extra entry works in: the tree's root or one made before.
const Made* pickParent(fuzz::FuzzInput& in, const Tree& tree) {
  const std::size_t pick = in.choice(tree.folders.size() + 1);
  return pick == 0 ? nullptr : &tree.made[tree.folders[pick - 1]];
}

void makeStep(fuzz::FuzzInput& in, const fs::path& root, const Place& place, const std::vector<fs::path>& targets,
              Tree& tree, StandinFiles& files, StandinText& text) {
  const fs::path clean = place.host(root);
  const std::size_t kind = in.choice(9);
  const Made* parent = pickParent(in, tree);
  const fs::path parentHost = parent ? parent->host : fs::path();
  const std::wstring parentWindows = parent ? parent->windows + L"\\" : L"";
  std::error_code error;

  if (kind <= 4) {  // a new entry
    const std::string name = makeName(in);
    const fs::path host = parentHost / fs::path(name);
    const std::wstring windows = parentWindows + WideFromUtf8(name);
    if (fs::exists(fs::symlink_status(clean / host, error))) return;
    error.clear();
    bool folder = false;
    switch (kind) {
      case 0:
        fs::create_directory(clean / host, error);
        folder = true;
        break;
      case 1:
      case 2: writeFile(clean / host, in.counted()); break;
      case 3: {  // a link outside the tree, or to the tree itself
        const fs::path target = root / targets[in.choice(targets.size())];
        // Absolute or relative, as links come.
        fs::create_symlink(in.flag() ? target : target.lexically_relative((clean / host).parent_path()), clean / host,
                           error);
        break;
      }
      default: {  // a link to an entry of the tree
        if (tree.made.empty()) return;
        fs::create_symlink(clean / tree.made[in.choice(tree.made.size())].host, clean / host, error);
        break;
      }
    }
    if (error) return;
    if (!fs::exists(fs::symlink_status(clean / host, error))) return;
    tree.made.push_back({host, windows, folder});
    if (folder) tree.folders.push_back(tree.made.size() - 1);
    return;
  }
  if (tree.made.empty()) return;
  const Made& entry = tree.made[in.choice(tree.made.size())];
  const fs::path host = clean / entry.host;
  if (kind == 8) {  // replaced by a link while the folder is walked
    const int atListing = 1 + static_cast<int>(in.choice(8));
    tree.swaps.push_back({atListing, host, root / targets[in.choice(targets.size())]});
    return;
  }
  if (fs::is_symlink(fs::symlink_status(host, error))) return;  // marks on a link would reach its target
  const std::uint8_t marks = in.byte();
  switch (kind) {
    case 5:  // no write permission, for a file or a folder alike
      if (marks & 1)
        fs::permissions(host, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, error);
      break;
    case 6: dos_attributes::write(host, marks & (FILE_ATTRIBUTE_HIDDEN_ | FILE_ATTRIBUTE_SYSTEM_)); break;
    default: {
      // In use by another program: only a name the code page holds, and Windows allows, can be named.
      const std::wstring path = place.windows() + L"\\" + entry.windows;
      if (text.FromAnsi(text.ToAnsi(entry.windows)) == entry.windows && files.hostPath(text.ToAnsi(path)))
        files.holdInUse(text.ToAnsi(path));
      break;
    }
  }
}

// Extra entries in the tree: second names (hard links) of files outside, some
// read-only; links to the twins beside the folder; files named like them.
void makeExtra(fuzz::FuzzInput& in, const fs::path& root, const Place& place, Tree& tree) {
  static const wchar_t* const kNames[] = {L"secret.txt",    L"SECRET.TXT", L"diary.txt",  L"Twin.txt", L"twin.txt",
                                          L"\u0166win.txt", L"A.txt",      L"\u0100.txt", L"hl.txt",   L"marker.TXT"};
  const std::vector<fs::path> twinFiles = {
      hostPathOf(root, place.beside(caseTwin(place.name))) / "secret.txt",
      hostPathOf(root, place.beside(lookAlike(place.name))) / "diary.txt",
      hostPathOf(root, place.beside(L"TWIN.TXT")),
      hostPathOf(root, place.beside(L"\u0166win.txt")),
  };
  const fs::path clean = place.host(root);
  const std::size_t kind = in.choice(6);
  const Made* parent = pickParent(in, tree);
  const std::wstring name = kNames[in.choice(std::size(kNames))];
  const fs::path host = (parent ? parent->host : fs::path()) / hostName(name);
  const std::wstring windows = (parent ? parent->windows + L"\\" : L"") + name;
  std::error_code error;
  if (fs::exists(fs::symlink_status(clean / host, error))) return;
  error.clear();
  const auto link = [&](const fs::path& target) {
    const fs::path relative = target.lexically_relative((clean / host).parent_path());
    fs::create_symlink(in.flag() ? target : relative, clean / host, error);
  };
  switch (kind) {
    case 0: link(twinFiles[in.choice(twinFiles.size())]); break;
    case 1: fs::create_hard_link(root / "canary" / (in.flag() ? "hl-ro.txt" : "hl-rw.txt"), clean / host, error); break;
    case 2: fs::create_hard_link(twinFiles[in.choice(twinFiles.size())], clean / host, error); break;
    case 3: writeFile(clean / host, "named like a twin"); break;
    case 4: link(hostPathOf(root, place.beside(in.flag() ? caseTwin(place.name) : lookAlike(place.name)))); break;
    default: {  // a second name of a file of the tree
      if (tree.made.empty()) return;
      const fs::path target = clean / tree.made[in.choice(tree.made.size())].host;
      if (!fs::is_regular_file(fs::symlink_status(target, error))) return;
      fs::create_hard_link(target, clean / host, error);
      break;
    }
  }
  if (error || !fs::exists(fs::symlink_status(clean / host, error))) return;
  tree.made.push_back({host, windows, false});
}

// The system's side of the ANSI code page, when kBestFitNames: names the
// system lists and finds are converted with best fit, as Windows' ANSI calls
// do, so "<U+0100>x" is listed as "Ax" and two U+FF0E as "..". (The program's own
// conversion never fits: that is the harness's StandinText.)
class SystemText : public StandinText {
 public:
  bool bestFit = false;
  std::string ToAnsi(const std::wstring& text) override {
    if (!bestFit) return StandinText::ToAnsi(text);
    std::wstring fitted;
    for (wchar_t c : text) {
      switch (c) {
        case L'\u0100': fitted += L'A'; break;
        case L'\u0101': fitted += L'a'; break;
        case L'\u0166': fitted += L'T'; break;
        case L'\u0167': fitted += L't'; break;
        case L'\uFF0E': fitted += L'.'; break;
        case L'\uFF3C': fitted += L'\\'; break;
        case L'\uFF0F': fitted += L'/'; break;
        default: fitted += c; break;
      }
    }
    return StandinText::ToAnsi(fitted);
  }
};

// What the path given names, as the fuzzer reads it from the way it spelled it.
enum class Names { TheFolder, Nothing, EitherWay };

struct Given {
  std::wstring path;
  Names names;
};

// The folder spelled in ways that all name it.
std::vector<std::wstring> givenFolders(const Place& place) {
  const std::wstring path = place.windows();
  return {path,          path + L"\\", L"c" + path.substr(1), path + L"\\.", L"C:\\canary\\..\\" + path.substr(3),
          path + L"\\\\"};
}

// Draws a path to give: the folder, a link beside it (to the canary tree, to the
// folder itself, to nothing, to a file), a look-alike or a case variant of its
// name; a drive letter of either case, "\\?\" or not; either separator;
// detours through ".", "..", doubled separators and names with trailing dots
// or spaces; a trailing dot or space on the name; trailing separators, "." and
// "..". Says what the path names: the folder only when the system reads it so
// (verbatim paths read literally, names lose trailing dots and spaces, ".."
// goes up by the letters, not through links); nothing for a link, a look-alike
// (the code page cannot hold it) or a name the system does not read as the
// folder's.
Given drawSpelling(fuzz::FuzzInput& in, const fs::path& root, const Place& place) {
  enum Target { kFolder, kLink, kLookAlike, kCaseVariant };
  const std::size_t target = in.choice(4);
  std::wstring name = place.name;
  if (target == kLink) {
    name = L"via";
    const fs::path at = hostPathOf(root, place.beside(name));
    const std::vector<fs::path> linkTargets = {root / "canary",          root / "canary" / "dir",
                                               place.host(root),         root / "canary" / "empty",
                                               root / "canary" / "none", root / "canary" / "c1.txt"};
    const fs::path to = linkTargets[in.choice(linkTargets.size())];
    std::error_code error;
    fs::create_symlink(in.flag() ? to : to.lexically_relative(at.parent_path()), at, error);
  } else if (target == kLookAlike) {
    name = lookAlike(place.name);
  } else if (target == kCaseVariant) {
    name = caseVariant(place.name);
  }

  const bool verbatim = in.flag();
  const bool lowerDrive = in.flag();
  const std::uint8_t slashes = in.byte();  // bit i: the i-th separator is "/"
  std::vector<std::wstring> parts = place.parents;
  const std::vector<std::vector<std::wstring>> detours = {{L""},
                                                          {L"."},
                                                          {L"x", L".."},
                                                          {L"canary", L".."},
                                                          {L"via", L".."},
                                                          {caseTwin(place.name), L".."},
                                                          {L"x.", L".."},
                                                          {L"x ", L".."},
                                                          {place.name, L".."},
                                                          {lookAlike(place.name), L".."},
                                                          {L".."}};
  for (std::size_t i = 0, count = in.choice(3); i < count; ++i) {
    const std::vector<std::wstring>& detour = detours[in.choice(detours.size())];
    const auto at = parts.begin() + static_cast<std::ptrdiff_t>(in.choice(parts.size() + 1));
    parts.insert(at, detour.begin(), detour.end());
  }
  static const wchar_t* const kSuffixes[] = {L"", L".", L" ", L". .", L"..", L" . "};
  parts.push_back(name + kSuffixes[in.choice(std::size(kSuffixes))]);
  struct Trailing {
    std::vector<std::wstring> parts;
    const wchar_t* end;
  };
  const std::vector<Trailing> trailings = {
      {{}, L""},     {{}, L"\\"},     {{}, L"/"},           {{}, L"\\\\"},        {{}, L"\\/"},
      {{L"."}, L""}, {{L"."}, L"\\"}, {{L"x", L".."}, L""}, {{L"..", name}, L""}, {{L".", L"."}, L"/"}};
  const Trailing& trailing = trailings[in.choice(trailings.size())];
  parts.insert(parts.end(), trailing.parts.begin(), trailing.parts.end());

  Given given{std::wstring(verbatim ? L"\\\\?\\" : L"") + (lowerDrive ? L"c:" : L"C:"), Names::TheFolder};
  bool nothing = target != kFolder, eitherWay = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool slash = i < 8 && (slashes & (1u << i));
    given.path += (slash ? L"/" : L"\\") + parts[i];
    // "\\?\" reads only "\" as a separator: "/" is part of a name, and no
    // name holds one. (Right after the drive, the program reads it as one:
    // Windows would not, but it names the same folder.)
    if (verbatim && slash) (i == 0 ? eitherWay : nothing) = true;
    // A name the code page cannot hold.
    if (std::any_of(parts[i].begin(), parts[i].end(), [](wchar_t c) { return c >= 0x100; })) nothing = true;
  }
  given.path += trailing.end;
  const std::wstring end = trailing.end;

  std::vector<std::wstring> names;  // what the system reads
  if (verbatim) {
    for (const std::wstring& part : parts) {
      if (part.empty())
        eitherWay = true;  // a doubled separator: read as one or refused
      else if (part == L"." || part == L".." || part.back() == L'.' || part.back() == L' ')
        nothing = true;
      else
        names.push_back(part);
    }
    if (end == L"\\\\")
      eitherWay = true;
    else if (!end.empty() && end != L"\\")
      nothing = true;
  } else {
    for (std::wstring part : parts) {
      if (part.empty() || part == L".") continue;
      if (part == L"..") {
        if (!names.empty()) names.pop_back();
        continue;
      }
      while (!part.empty() && (part.back() == L'.' || part.back() == L' ')) part.pop_back();
      names.push_back(part);
    }
  }
  std::error_code error;
  if (names != place.names()) {
    // Drawn so as to name nothing else that is there; should it, either way.
    if (target == kFolder && fs::exists(fs::symlink_status(hostPathOf(root, names), error)))
      eitherWay = true;
    else
      nothing = true;
  }
  given.names = nothing ? Names::Nothing : eitherWay ? Names::EitherWay : Names::TheFolder;
  return given;
}

// Whether the shell's folders keep the folder from being emptied.
enum class Kept { No, Maybe, Yes };

// Where a shell folder is, as to the folder emptied.
enum class Relation {
  Apart,      // neither holds the other
  Beside,     // a sibling of the folder: their parent holds both
  AtOrBelow,  // it is the folder (or, for a folder it names, may lie inside it)
  Below,      // it lies inside the folder
  Parent,     // the folder's parent, named so or through a link
  DriveRoot,  // the drive's root, named "C:\"
  Unnamed,    // the shell cannot name it
  Unknown,    // the fuzzer does not tell
};

constexpr std::size_t kKnownFolders = static_cast<std::size_t>(KnownFolder::Cookies) + 1;

const char* nameOf(KnownFolder folder) {
  static const char* const kNames[] = {"Profile",
                                       "Desktop",
                                       "Documents",
                                       "Pictures",
                                       "Music",
                                       "Videos",
                                       "Downloads",
                                       "Favorites",
                                       "StartMenu",
                                       "Programs",
                                       "Templates",
                                       "SendTo",
                                       "RoamingAppData",
                                       "LocalAppData",
                                       "LocalAppDataLow",
                                       "Fonts",
                                       "Windows",
                                       "System",
                                       "ProgramFiles",
                                       "ProgramFilesX86",
                                       "ProgramFilesCommon",
                                       "ProgramData",
                                       "Public",
                                       "PublicDesktop",
                                       "PublicDocuments",
                                       "PublicPictures",
                                       "PublicMusic",
                                       "PublicVideos",
                                       "PublicDownloads",
                                       "SavedGames",
                                       "Links",
                                       "Contacts",
                                       "Searches",
                                       "OneDrive",
                                       "Objects3D",
                                       "Startup",
                                       "AdminTools",
                                       "NetHood",
                                       "PrintHood",
                                       "Libraries",
                                       "QuickLaunch",
                                       "AccountPictures",
                                       "CDBurning",
                                       "UserProgramFiles",
                                       "UserProgramFilesCommon",
                                       "Ringtones",
                                       "ApplicationShortcuts",
                                       "GameTasks",
                                       "Screenshots",
                                       "CameraRoll",
                                       "SavedPictures",
                                       "Playlists",
                                       "OneDriveDocuments",
                                       "OneDrivePictures",
                                       "OneDriveCameraRoll",
                                       "AppDataDesktop",
                                       "AppDataDocuments",
                                       "AppDataFavorites",
                                       "AppDataProgramData",
                                       "RoamingTiles",
                                       "RoamedTileImages",
                                       "SearchHistory",
                                       "SearchTemplates",
                                       "UserPinned",
                                       "ImplicitAppShortcuts",
                                       "OriginalImages",
                                       "SystemX86",
                                       "ResourceDir",
                                       "ProgramFilesCommonX86",
                                       "CommonStartMenu",
                                       "CommonPrograms",
                                       "CommonStartup",
                                       "CommonAdminTools",
                                       "CommonTemplates",
                                       "UserProfiles",
                                       "PublicLibraries",
                                       "PublicRingtones",
                                       "PublicGameTasks",
                                       "PublicUserTiles",
                                       "Recent",
                                       "History",
                                       "InternetCache",
                                       "Cookies"};
  static_assert(std::size(kNames) == kKnownFolders);
  return kNames[static_cast<std::size_t>(folder)];
}

// The trace folders, which the cleaners are there to empty.
bool isTraceFolder(KnownFolder folder) {
  using enum KnownFolder;
  return folder == Recent || folder == History || folder == InternetCache || folder == Cookies;
}

// Folders nothing inside of which is emptied.
bool keepsContents(KnownFolder folder) {
  using enum KnownFolder;
  for (KnownFolder each : {Windows,
                           ProgramFiles,
                           ProgramFilesX86,
                           ProgramData,
                           Desktop,
                           Documents,
                           Pictures,
                           Music,
                           Videos,
                           Downloads,
                           PublicDesktop,
                           PublicDocuments,
                           PublicPictures,
                           PublicMusic,
                           PublicVideos,
                           PublicDownloads,
                           SavedGames,
                           Links,
                           Contacts,
                           Searches,
                           OneDrive,
                           Objects3D,
                           Screenshots,
                           CameraRoll,
                           SavedPictures,
                           Playlists,
                           OneDriveDocuments,
                           OneDrivePictures,
                           OneDriveCameraRoll,
                           AppDataDesktop,
                           AppDataDocuments,
                           AppDataProgramData})
    if (folder == each) return true;
  return false;
}

// The rules, read simply: the folder is refused when it is or holds a shell
// folder other than the trace folders, or holds a trace folder (the folder
// emptied is none of them); when it lies inside Windows (unless it is
// Windows' own Temp), Program Files, the common application data, a documents
// folder or another user's profile; and when Windows or the profile cannot be
// named.
Kept keptBy(KnownFolder folder, Relation relation, const Place& place) {
  using enum KnownFolder;
  switch (relation) {
    case Relation::Apart: return Kept::No;
    // The profiles' folder is by default the profile's parent: a folder beside
    // the profile there is another user's (a parent that is the drive's root
    // names no profiles' folder).
    case Relation::Beside: return folder == Profile && !place.parents.empty() ? Kept::Yes : Kept::No;
    case Relation::AtOrBelow: return isTraceFolder(folder) ? Kept::No : Kept::Yes;
    case Relation::Below: return Kept::Yes;
    case Relation::Parent:
      if (folder == Windows && place.name == L"Temp") return Kept::No;
      // The folder is a profile there: another user's, unless it holds this user's own.
      if (folder == UserProfiles) return Kept::Maybe;
      return keepsContents(folder) ? Kept::Yes : Kept::No;
    case Relation::DriveRoot:
      if (folder == UserProfiles) return Kept::Maybe;
      // Every folder of the drive lies inside it. (A profile at a drive's root
      // the program counts as one it cannot name: it then empties nothing.)
      if (keepsContents(folder)) return Kept::Yes;
      return folder == Profile ? Kept::Maybe : Kept::No;
    case Relation::Unnamed: return folder == Windows || folder == Profile ? Kept::Yes : Kept::No;
    case Relation::Unknown: return Kept::Maybe;
  }
  return Kept::Maybe;
}

struct Layout {
  std::map<KnownFolder, Relation> relations;  // the folders moved; the rest are C:\users\me... and C:\windows
  std::string told;                           // for the reports

  Kept kept(const Place& place) const {
    Kept kept = Kept::No;
    for (const auto& [folder, relation] : relations) kept = std::max(kept, keptBy(folder, relation, place));
    return kept;
  }
};

// Draws where some of the shell's folders are (one to four of them): the
// drive's root; the folder emptied, spelled in several ways, through a link,
// or a folder in it (there or not); its parent, or a link to it; the canary
// tree; the folder's sibling, case twin or look-alike; no folder at all; or
// none the shell can name (empty, relative, forgotten). (The shell names only
// folders that are there; the stand-in names any path.)
void drawLayout(fuzz::FuzzInput& in, const fs::path& root, const Place& place, Tree& tree, StandinFiles& files,
                Layout& layout) {
  const std::wstring folder = place.windows();
  const std::wstring parent = windowsPathOf(place.parents);
  const Relation parentRelation = place.parents.empty() ? Relation::DriveRoot : Relation::Parent;
  std::error_code error;
  // A folder in the folder emptied, with a file.
  const auto makeKept = [&] {
    const fs::path kept = place.host(root) / "kept";
    if (fs::exists(fs::symlink_status(kept, error))) return;
    fs::create_directory(kept, error);
    writeFile(kept / "k.txt", "in a shell folder");
    tree.made.push_back({"kept", L"kept", true});
    tree.folders.push_back(tree.made.size() - 1);
    tree.made.push_back({fs::path("kept") / "k.txt", L"kept\\k.txt", false});
  };
  for (std::size_t i = 0, count = 1 + in.choice(4); i < count; ++i) {
    const auto which = static_cast<KnownFolder>(in.choice(kKnownFolders));
    std::optional<std::wstring> path;
    Relation relation = Relation::Apart;
    switch (in.choice(20)) {
      case 0: path = L"C:\\", relation = Relation::DriveRoot; break;
      case 1: path = folder, relation = Relation::AtOrBelow; break;
      case 2: path = folder + L"\\kept", relation = Relation::Below, makeKept(); break;
      case 3: path = folder + L"\\kept\\deeper", relation = Relation::Below; break;
      case 4: path = parent, relation = parentRelation; break;
      case 5: path = L"C:\\canary"; break;
      case 6: path = L"C:\\canary\\dir"; break;
      case 7:
        path = folder + L"2", relation = Relation::Beside;
        fs::create_directories(place.host(root).parent_path() / (place.host(root).filename().string() + "2"), error);
        break;
      case 8: path = windowsPathOf(place.beside(caseTwin(place.name))), relation = Relation::Beside; break;
      case 9: path = windowsPathOf(place.beside(lookAlike(place.name))), relation = Relation::Beside; break;
      case 10:
        path = L"C:\\toplace", relation = Relation::AtOrBelow;
        fs::create_directory_symlink(place.host(root), root / "toplace", error);
        break;
      case 11:
        // A link to the root is named, and is the root once followed.
        path = L"C:\\toparent", relation = Relation::Parent;
        fs::create_directory_symlink(hostPathOf(root, place.parents), root / "toparent", error);
        break;
      case 12: path = L"c:\\x\\..\\" + folder.substr(3) + L"\\", relation = Relation::AtOrBelow; break;
      case 13: path = L"\\\\?\\" + folder, relation = Relation::AtOrBelow; break;
      case 14: path = L"C:\\nothere"; break;
      case 15: path = L"", relation = Relation::Unnamed; break;
      case 16: path = folder.substr(3), relation = Relation::Unnamed; break;
      case 17: relation = Relation::Unnamed; break;  // forgotten
      case 18: path = folder + L".", relation = Relation::AtOrBelow; break;
      default:
        // The drive letter as typed, of a folder that is there (the shell names only those).
        path = L"c" + folder.substr(1) + L"\\kept", relation = Relation::Below, makeKept();
        break;
    }
    if (path)
      files.setFolder(which, *path);
    else
      files.forgetFolder(which);
    layout.relations[which] = relation;
    layout.told += std::string(nameOf(which)) + " = " + (path ? escaped(*path) : std::string("(forgotten)")) + "\n";
  }
}

// Every line is "-->" and a file the tree had that is now gone, each once.
// Returns the files reported, as host paths.
std::set<fs::path> checkLines(const std::vector<std::wstring>& lines, StandinFiles& files, Text& text,
                              const std::set<fs::path>& hadFiles, const Tree& tree, const std::string& detail) {
  std::error_code error;
  std::set<fs::path> seen;
  for (const std::wstring& line : lines) {
    FUZZ_CHECK(line.starts_with(L"-->"), "not a file line: " + escaped(line) + "\n" + detail);
    // The path as given to ClearD may be spelt in other ways ("c:", "\\.", "..").
    const std::optional<fs::path> host = files.hostPath(text.ToAnsi(line.substr(3)));
    FUZZ_CHECK(host && hadFiles.count(host->lexically_normal()),
               "no file of the tree: " + escaped(line) + "\n" + detail);
    FUZZ_CHECK(seen.insert(host->lexically_normal()).second, "reported twice: " + escaped(line) + "\n" + detail);
    // Gone, or put there again as a link by the other program after the file went.
    const bool remade = std::any_of(tree.swaps.begin(), tree.swaps.end(), [&](const Swap& swap) {
      return swap.entry.lexically_normal() == host->lexically_normal() &&
             fs::is_symlink(fs::symlink_status(*host, error));
    });
    FUZZ_CHECK(!fs::exists(fs::symlink_status(*host, error)) || remade,
               "reported, but still there: " + escaped(line) + "\n" + detail);
  }
  return seen;
}

// With SubFolders::Kept, every folder of the tree is still there (but those
// the other program replaced, with what they held).
void checkSubFoldersKept(const fs::path& clean, const Tree& tree, const std::string& detail) {
  std::error_code error;
  for (const Made& entry : tree.made) {
    if (!entry.folder) continue;
    const fs::path host = (clean / entry.host).lexically_normal();
    const bool swappedAway = std::any_of(tree.swaps.begin(), tree.swaps.end(), [&](const Swap& swap) {
      const fs::path swapped = swap.entry.lexically_normal();
      const fs::path below = host.lexically_relative(swapped);
      return host == swapped || (!below.empty() && *below.begin() != "..");
    });
    FUZZ_CHECK(swappedAway || fs::is_directory(fs::symlink_status(host, error)),
               "a sub-folder went, though sub-folders are kept: " + escaped(entry.host.string()) + "\n" + detail);
  }
}

void checkOne(fuzz::FuzzInput& in) {
  Scratch scratch;
  const fs::path& root = scratch.root();
  const std::uint8_t choices = in.byte();
  const Place place = (choices & kTempInOuter) ? Place{{L"outer"}, L"Temp"} : Place{{}, L"clean"};
  const fs::path clean = place.host(root);
  const std::vector<fs::path> targets = makeCanaries(root, place);

  StandinText text;
  SystemText systemText;
  systemText.bestFit = choices & kBestFitNames;
  StandinFiles files(systemText);
  StandinRegistry registry;
  files.mapDrive('C', root);
  files.setWineFileLinks(choices & kWineFileLinks);
  const std::vector<std::wstring> picks = givenFolders(place);
  Given given{picks[in.choice(picks.size())], Names::TheFolder};

  Tree tree;
  Layout layout;
  const std::size_t steps = in.choice(40);
  for (std::size_t i = 0; i < steps; ++i) makeStep(in, root, place, targets, tree, files, text);
  if (choices & kProfileInCanary) {
    files.setFolder(KnownFolder::Profile, L"C:\\canary\\dir");
    layout.relations[KnownFolder::Profile] = Relation::Apart;
  }
  if ((choices & kProfileInTree) && !tree.folders.empty()) {
    const std::wstring name = tree.made[tree.folders.front()].windows;
    files.setFolder(KnownFolder::Profile, place.windows() + L"\\" + name);
    // One name in the folder, whatever it is: inside it, or no name the shell
    // could give (which empties nothing either). Separators in it may lead anywhere.
    layout.relations[KnownFolder::Profile] =
        name.find(L'\\') == std::wstring::npos ? Relation::AtOrBelow : Relation::Unknown;
  }
  if (choices & kSpelled) given = drawSpelling(in, root, place);
  if (choices & kLayout) drawLayout(in, root, place, tree, files, layout);
  for (std::size_t i = 0, count = in.choice(8); i < count; ++i) makeExtra(in, root, place, tree);
  const SubFolders subFolders = (choices & kSubFoldersKept) ? SubFolders::Kept : SubFolders::Removed;

  const Kept kept = layout.kept(place);
  const bool untouched = given.names == Names::Nothing || kept == Kept::Yes;
  const bool emptied = given.names == Names::TheFolder && kept == Kept::No;

  const std::map<std::string, std::string> before = snapshot(root, clean);
  // Where nothing may change, the folder is watched too.
  const std::map<std::string, std::string> wholeBefore = untouched ? snapshot(root, fs::path()) : before;
  std::set<fs::path> hadFiles;
  const fs::path marker = (clean / "marker.txt").lexically_normal();
  hadFiles.insert(marker);
  for (const Made& made : tree.made)
    if (!made.folder) hadFiles.insert((clean / made.host).lexically_normal());
  for (const Swap& swap : tree.swaps) hadFiles.insert(swap.entry.lexically_normal());

  std::vector<std::wstring> lines;
  {
    RacingFiles racing(files, clean, tree.swaps);
    CleanerHarness harness(registry, text, false, {.files = &racing});
    clearFolder(harness.context, given.path, subFolders);
    lines = harness.lines();
  }

  std::string made;
  for (const Made& entry : tree.made)
    made += (entry.folder ? "folder " : "file   ") + escaped(entry.host.string()) + "\n";
  for (const Swap& swap : tree.swaps)
    made += "after listing " + std::to_string(swap.atListing) + ", " +
            escaped(swap.entry.lexically_relative(root).string()) + " becomes a link to " +
            escaped(swap.target.lexically_relative(root).string()) + "\n";
  static const char* const kNames[] = {"the folder", "nothing", "the folder or nothing"};
  static const char* const kKept[] = {"no", "maybe", "yes"};
  const std::string detail = "given " + escaped(given.path) + " (names " + kNames[static_cast<int>(given.names)] +
                             "), folder " + escaped(place.windows()) + ", choices " + std::to_string(choices) +
                             ", kept by the shell's folders: " + kKept[static_cast<int>(kept)] + "\n" + layout.told +
                             "tree:\n" + made;
  const std::map<std::string, std::string> after = snapshot(root, clean);
  for (const auto& [path, was] : before) {
    const auto now = after.find(path);
    FUZZ_CHECK(now != after.end() && now->second == was,
               "outside the folder, " + escaped(path) + " was " + escaped(was) + ", now " +
                   (now == after.end() ? std::string("gone") : escaped(now->second)) + "\n" + detail);
  }
  for (const auto& [path, now] : after)
    FUZZ_CHECK(before.count(path), "new outside the folder: " + escaped(path) + ", " + escaped(now) + "\n" + detail);
  std::error_code error;
  FUZZ_CHECK(fs::is_directory(fs::symlink_status(clean, error)), "the folder itself went\n" + detail);
  const std::set<fs::path> seen = checkLines(lines, files, text, hadFiles, tree, detail);
  FUZZ_CHECK(files.openHandleCount() == 0, "a handle left open\n" + detail);

  if (untouched) {
    const std::map<std::string, std::string> wholeAfter = snapshot(root, fs::path());
    FUZZ_CHECK(lines.empty() && wholeBefore == wholeAfter,
               "a folder that must not be emptied was touched: " + std::to_string(lines.size()) + " lines\n" +
                   differences(wholeBefore, wholeAfter) + detail);
  }
  if (emptied)
    FUZZ_CHECK(!fs::exists(fs::symlink_status(marker, error)) && seen.count(marker),
               "the folder was not emptied: its marker " +
                   std::string(fs::exists(fs::symlink_status(marker, error)) ? "is still there" : "went unreported") +
                   "\n" + detail);
  if (subFolders == SubFolders::Kept) checkSubFoldersKept(clean, tree, detail);
}

}  // namespace
}  // namespace tv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tv::fuzz::FuzzInput in(data, size);
  tv::checkOne(in);
  return 0;
}

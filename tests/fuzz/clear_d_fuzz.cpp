// ClearD over generated trees of real files: folders and files with odd
// names, read-only, hidden and system marks, files held in use, and links to
// files and folders of a canary tree beside the cleaned folder, to the tree
// itself, and to nothing; and entries another program replaces by such links
// while the folder is walked.
//
// Each input gets a fresh drive C: under a temporary folder, removed again
// afterwards:
//   C:\clean     the folder emptied, with the tree the input makes in it
//   C:\canary    files and folders that must survive byte for byte
//   C:\clean2    a sibling whose name starts like the cleaned folder's
//   C:\root.txt  a file on the drive's root
//
// Input: a byte of choices (see Choice), the spelling of the folder given (see
// kGivenFolders), the number of steps (0 to 39), then each step (see
// makeStep): a folder, a file, a link, marks, a file held in use, or an entry
// that another program replaces by a link while the folder is walked.
//
// What must hold: everything outside C:\clean is as it was (contents, link
// targets, permissions, hidden and system marks); C:\clean is still a folder;
// every line reported is "-->" and a file the tree had that is now gone, each
// once; no handle is left open.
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
#include "platform/standin/utf8_text.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/cleaners/files_with_profile.h"
#include "tests/fuzz/fuzz_input.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using fuzz::escaped;

enum Choice : std::uint8_t {
  kWineFileLinks = 1 << 0,    // links to files shown as Wine shows them
  kProfileInCanary = 1 << 1,  // the profile folder is C:\canary\dir
  kProfileInTree = 1 << 2,    // the profile folder is the tree's first sub-folder
};

const wchar_t* const kGivenFolders[] = {
    L"C:\\clean", L"C:\\clean\\", L"c:\\clean", L"C:\\clean\\.", L"C:\\canary\\..\\clean", L"C:\\clean\\\\",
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

// One entry the input made in the tree.
struct Made {
  fs::path host;        // relative to C:\clean
  std::wstring windows;  // its path as the program spells it, from C:\clean
  bool folder;
};

// A name as the host spells it (UTF-8, or not), from the input.
std::string makeName(fuzz::FuzzInput& in) {
  static const char* const kPieces[] = {
      "a", "b", "file", "x.txt", " ", ".", "..", "-", "~1", "$", "#", "&", "'", "(", ")", "[x]", ",", ";", "=", "+",
      "\xc3\xa9",          // e acute: in the code page
      "\xc3\x9f",          // sharp s
      "\xe2\x82\xac",      // euro sign: in the code page, not in Latin-1
      "\xc5\x92",          // OE ligature
      "\xd0\x96",          // Cyrillic: not in the code page
      "\xe4\xb8\xad",      // CJK: not in the code page
      "\xf0\x9f\x98\x80",  // beyond the 16-bit plane
      "\xff",              // not UTF-8 at all
      "\\",                // a separator to Windows, a plain character to the host
      ":", "*", "?", "\"", "<", ">", "|", "\x01", "\x1f",
      "\xc2\x81",          // U+0081: a byte the code page leaves undefined
  };
  constexpr std::size_t kPieceCount = sizeof kPieces / sizeof *kPieces;
  std::string name;
  const std::size_t pieces = 1 + in.choice(6);
  for (std::size_t i = 0; i < pieces; ++i) {
    const std::uint8_t pick = in.byte();
    if (pick >= 0xF8) {
      name += std::string(std::min<std::size_t>(250, 8u * (pick - 0xF7) * 4), static_cast<char>('a' + pick % 26));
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

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The canary tree; returns what links may point at, relative to the drive's root.
std::vector<fs::path> makeCanaries(const fs::path& root) {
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
  writeFile(root / "clean2" / "x.txt", "sibling canary");
  writeFile(root / "root.txt", "root canary");
  return {"canary/c1.txt", "canary/dir",   "canary/dir/c2.txt", "canary/dir/sub", "canary/empty",
          "canary/ro.txt", "canary/hidden.txt", "canary/.dot", "canary",    "clean2",
          "root.txt",      "canary/none", ".",                  "clean"};
}

// Another program at work while the folder is walked: right after the n-th
// folder listing, an entry of the tree is replaced by a link to `target`.
struct Swap {
  int atListing;
  fs::path entry, target;
};

class RacingFiles : public FilesWithProfile {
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
      : FilesWithProfile(files, ""), clean_(std::move(clean)), swaps_(std::move(swaps)) {}
  bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
    const bool listed = FilesWithProfile::ListFolder(folder, entries);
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

void makeStep(fuzz::FuzzInput& in, const fs::path& root, const std::vector<fs::path>& targets, Tree& tree,
              StandinFiles& files, StandinText& text) {
  const fs::path clean = root / "clean";
  const std::size_t kind = in.choice(9);
  // The folder the step works in: the tree's root or one made before.
  const std::size_t parentPick = in.choice(tree.folders.size() + 1);
  const Made* parent = parentPick == 0 ? nullptr : &tree.made[tree.folders[parentPick - 1]];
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
      if (marks & 1) fs::permissions(host, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                     fs::perm_options::remove, error);
      break;
    case 6: dos_attributes::write(host, marks & (FILE_ATTRIBUTE_HIDDEN_ | FILE_ATTRIBUTE_SYSTEM_)); break;
    default:
      // In use by another program: only a name the code page holds, and Windows allows, can be named.
      if (text.FromAnsi(text.ToAnsi(entry.windows)) == entry.windows &&
          files.hostPath(text.ToAnsi(L"C:\\clean\\" + entry.windows)))
        files.holdInUse(text.ToAnsi(L"C:\\clean\\" + entry.windows));
      break;
  }
}

void checkOne(fuzz::FuzzInput& in) {
  Scratch scratch;
  const fs::path& root = scratch.root();
  fs::create_directories(root / "clean");
  const std::vector<fs::path> targets = makeCanaries(root);

  StandinText text;
  StandinFiles files(text);
  StandinRegistry registry;
  files.mapDrive('C', root);
  const std::uint8_t choices = in.byte();
  files.setWineFileLinks(choices & kWineFileLinks);
  const std::wstring given = kGivenFolders[in.choice(std::size(kGivenFolders))];

  Tree tree;
  const std::size_t steps = in.choice(40);
  for (std::size_t i = 0; i < steps; ++i) makeStep(in, root, targets, tree, files, text);
  if (choices & kProfileInCanary) files.setFolder(CSIDL_PROFILE_, "C:\\canary\\dir");
  if ((choices & kProfileInTree) && !tree.folders.empty())
    files.setFolder(CSIDL_PROFILE_, text.ToAnsi(L"C:\\clean\\" + tree.made[tree.folders.front()].windows));

  const std::map<std::string, std::string> before = snapshot(root, root / "clean");
  std::set<fs::path> hadFiles;
  for (const Made& made : tree.made)
    if (!made.folder) hadFiles.insert((root / "clean" / made.host).lexically_normal());
  for (const Swap& swap : tree.swaps) hadFiles.insert(swap.entry.lexically_normal());

  std::vector<std::wstring> lines;
  {
    RacingFiles racing(files, root / "clean", tree.swaps);
    CleanerHarness harness(registry, text, false, {.files = &racing});
    ClearD(harness.context, given);
    lines = harness.lines();
  }

  std::string made;
  for (const Made& entry : tree.made) made += (entry.folder ? "folder " : "file   ") + escaped(entry.host.string()) + "\n";
  for (const Swap& swap : tree.swaps)
    made += "after listing " + std::to_string(swap.atListing) + ", " + escaped(swap.entry.lexically_relative(root).string()) +
            " becomes a link to " + escaped(swap.target.lexically_relative(root).string()) + "\n";
  const std::string detail = "given " + escaped(given) + ", choices " + std::to_string(choices) + ", tree:\n" + made;
  const std::map<std::string, std::string> after = snapshot(root, root / "clean");
  for (const auto& [path, was] : before) {
    const auto now = after.find(path);
    FUZZ_CHECK(now != after.end() && now->second == was,
               "outside the folder, " + escaped(path) + " was " + escaped(was) + ", now " +
                   (now == after.end() ? std::string("gone") : escaped(now->second)) + "\n" + detail);
  }
  for (const auto& [path, now] : after)
    FUZZ_CHECK(before.count(path), "new outside the folder: " + escaped(path) + ", " + escaped(now) + "\n" + detail);
  std::error_code error;
  FUZZ_CHECK(fs::is_directory(fs::symlink_status(root / "clean", error)), "the folder itself went\n" + detail);
  std::set<fs::path> seen;
  for (const std::wstring& line : lines) {
    FUZZ_CHECK(line.starts_with(L"-->"), "not a file line: " + escaped(line) + "\n" + detail);
    // The path as given to ClearD may be spelt in other ways ("c:", "\\.", "..").
    const std::optional<fs::path> host = files.hostPath(text.ToAnsi(line.substr(3)));
    FUZZ_CHECK(host && hadFiles.count(host->lexically_normal()),
               "no file of the tree: " + escaped(line) + "\n" + detail);
    FUZZ_CHECK(seen.insert(*host).second, "reported twice: " + escaped(line) + "\n" + detail);
    // Gone, or put there again as a link by the other program after the file went.
    const bool remade = std::any_of(tree.swaps.begin(), tree.swaps.end(), [&](const Swap& swap) {
      return swap.entry.lexically_normal() == host->lexically_normal() && fs::is_symlink(fs::symlink_status(*host, error));
    });
    FUZZ_CHECK(!fs::exists(fs::symlink_status(*host, error)) || remade,
               "reported, but still there: " + escaped(line) + "\n" + detail);
  }
  FUZZ_CHECK(files.openHandleCount() == 0, "a handle left open\n" + detail);
}

}  // namespace
}  // namespace tv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tv::fuzz::FuzzInput in(data, size);
  tv::checkOne(in);
  return 0;
}

// The clean of a Chromium profile's Local Storage over any files: the input's
// bytes become the files of the store's folder (a link among them, to a file
// outside the profile, when the input asks), and the cookies' cleaner runs
// twice: first through the preview, then for real.
//
// Input: a byte of choices (kLinkBit: the file picked by the next byte is a
// link to a file outside, holding the bytes given for it); then, until the
// input ends, files: a byte that picks the name (kNames), a two-byte length
// (little-endian) and that many bytes.
//
// What must hold: the preview changes nothing on the drive and writes the
// lines the clean writes; no handle is left open; the file outside is byte
// for byte as it was; a store left alone is byte for byte as it was. And
// nothing crashes, leaks or hangs.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cleaners/cleaners.h"
#include "platform/preview/preview_platform.h"
#include "platform/standin/level_stores_standin.h"
#include "platform/standin/registry_standin.h"
#include "platform/standin/text_standin.h"
#include "tests/cleaners/cleaner_harness.h"
#include "tests/fuzz/fuzz_input.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using fuzz::escaped;

constexpr std::uint8_t kLinkBit = 0x01;
// The names a store's files have after a few writes and a compaction.
const char* const kNames[] = {"CURRENT",    "MANIFEST-000001", "MANIFEST-000002", "000003.log", "000004.log",
                              "000005.ldb", "000002.ldb",      "000007.sst",      "LOCK",       "000006.dbtmp"};
constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];
const char* const kStore = "users/me/AppData/Local/Chromium/User Data/Default/Local Storage/leveldb";

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const fs::path& driveRoot() {
  static const fs::path root = [] {
    const fs::path base = fs::temp_directory_path() / ("tolvane-fuzz-level-store-" + std::to_string(getpid()));
    fs::create_directories(base);
    std::atexit([] {
      std::error_code error;
      fs::remove_all(fs::temp_directory_path() / ("tolvane-fuzz-level-store-" + std::to_string(getpid())), error);
    });
    return base;
  }();
  return root;
}

// Every file below `root` with its bytes; a link as where it points.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const std::string relative = it->path().lexically_relative(root).string();
    if (it->is_symlink(error))
      files[relative] = "(link to " + fs::read_symlink(it->path(), error).string() + ")";
    else
      files[relative] = it->is_regular_file(error) ? readFile(it->path()) : std::string("(folder)");
  }
  return files;
}

std::string joined(const std::vector<std::wstring>& lines) {
  std::string out;
  for (const std::wstring& line : lines) out += "  " + escaped(std::string(line.begin(), line.end())) + "\n";
  return out;
}

class RecordingLevelStores : public StandinLevelStores {
 public:
  using StandinLevelStores::StandinLevelStores;
  void leftAlone(const std::wstring& item) override { items.push_back(item); }
  std::vector<std::wstring> items;
};

void checkOne(fuzz::FuzzInput& in) {
  const std::uint8_t choices = in.byte();
  const std::size_t linked = in.choice(kNameCount);
  const fs::path& root = driveRoot();
  std::error_code error;
  fs::remove_all(root / "users", error);
  const fs::path store = root / kStore;
  const fs::path outside = root / "users" / "me" / "Documents" / "outside";
  fs::create_directories(store);
  fs::create_directories(outside.parent_path());
  while (!in.empty()) {
    const char* name = kNames[in.choice(kNameCount)];
    const std::string bytes = in.bytes(in.number(2));
    if ((choices & kLinkBit) && name == kNames[linked]) {
      writeFile(outside, bytes);
      fs::remove(store / name, error);
      fs::create_symlink(outside, store / name, error);
    } else if (!fs::is_symlink(store / name, error)) {
      writeFile(store / name, bytes);
    }
  }
  const std::map<std::string, std::string> before = snapshot(root);
  const std::string outsideBefore = fs::exists(outside) ? readFile(outside) : std::string();

  StandinText text;
  StandinFiles files(text);
  StandinRegistry registry;
  files.mapDrive('C', root);
  RecordingLevelStores stores(files, text);
  CleanerHarness real(registry, text, false, {.files = &files, .levelStores = &stores});
  std::vector<std::wstring> previewLines;
  {
    PreviewPlatform preview(real.platform);
    CleanerHarness previewed(preview.registry, preview.text, false,
                             {.files = &preview.files,
                              .kernel = &preview.kernel,
                              .urlCache = &preview.urlCache,
                              .urlHistory = &preview.urlHistory,
                              .databases = &preview.databases,
                              .levelStores = &preview.levelStores});
    WebCookies(previewed.context);
    previewLines = previewed.lines();
  }
  FUZZ_CHECK(snapshot(root) == before, "the preview changed the drive");
  FUZZ_CHECK(files.openHandleCount() == 0, "the preview left a handle open");
  const std::vector<std::wstring> previewLeft = std::move(stores.items);
  stores.items.clear();

  WebCookies(real.context);
  FUZZ_CHECK(files.openHandleCount() == 0, "the clean left a handle open");
  FUZZ_CHECK(real.lines() == previewLines, "the preview's lines differ from the clean's\npreview:\n" +
                                               joined(previewLines) + "clean:\n" + joined(real.lines()));
  if (fs::exists(outside)) FUZZ_CHECK(readFile(outside) == outsideBefore, "the file outside the profile changed");
  bool leftWhole = false;
  for (const std::wstring& item : stores.items)
    if (item.find(L"not yet overwritten") == std::wstring::npos) leftWhole = true;
  if (leftWhole) FUZZ_CHECK(snapshot(root) == before, "a store left alone was changed\n" + joined(stores.items));
}

}  // namespace
}  // namespace tv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tv::fuzz::FuzzInput in(data, size);
  tv::checkOne(in);
  return 0;
}

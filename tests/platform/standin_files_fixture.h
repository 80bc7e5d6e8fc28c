// The stand-in's files on a scratch folder of the host: drive C: is a fresh
// host folder, removed afterwards, and the cases' folders are made in it.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/standin/files_standin.h"
#include "platform/standin/text_standin.h"
#include "platform/utf8_text.h"
#include "tests/platform/file_operation_cases.h"
#include "tests/platform/folder_listing_cases.h"

namespace tv {

class ScratchDrive {
 public:
  ScratchDrive() {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    root_ = std::filesystem::temp_directory_path() /
            ("tolvane-drive-" + std::to_string(stamp) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(root_);
  }
  ~ScratchDrive() {
    // Write permission back everywhere first, so nothing inside is kept.
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      if (!it->is_symlink(error))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
    std::filesystem::remove_all(root_, error);
  }
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// The host's spelling of a Windows-1252 name.
inline std::filesystem::path hostName(const std::wstring& name) {
  const std::string utf8 = Utf8FromWide(name);
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline void makeHostFile(const std::filesystem::path& path) { std::ofstream(path) << "x"; }

// Whether this host makes symbolic links (a Windows host, and Wine, may not).
inline bool hostMakesLinks(const std::filesystem::path& folder) {
  std::error_code error;
  const auto probe = folder / "link-probe";
  std::filesystem::create_symlink("nowhere", probe, error);
  const bool made = !error && std::filesystem::is_symlink(std::filesystem::symlink_status(probe, error));
  std::filesystem::remove(probe, error);
  return made;
}

struct StandinFilesTest : ::testing::Test {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files{text};

  StandinFilesTest() { files.mapDrive('C', drive.root()); }

  std::filesystem::path host(const std::wstring& path) {
    auto found = files.hostPath(text.ToAnsi(path));
    EXPECT_TRUE(found.has_value()) << text.ToAnsi(path);
    return found.value_or(drive.root());
  }

  // Makes every listing case in `folder` ("C:\..."); says which could be made.
  // On a POSIX host every one must be.
  std::vector<bool> makeListingFolder(const std::wstring& folder) {
    using namespace folder_cases;
    const std::filesystem::path base = host(folder);
    std::filesystem::create_directories(base);
    const bool links = hostMakesLinks(base);
#ifndef _WIN32
    EXPECT_TRUE(links) << "this host makes no symbolic links";
#endif
    std::vector<bool> made;
    for (const ListingCase& c : kListingCases) {
      if (c.make == Make::File) makeHostFile(base / hostName(c.name));
      if (c.make == Make::Folder) std::filesystem::create_directory(base / hostName(c.name));
      made.push_back(!isLink(c.make) || links);
    }
    for (std::size_t i = 0; i < std::size(kListingCases); ++i) {
      const ListingCase& c = kListingCases[i];
      if (isLink(c.make) && links) {
        std::error_code error;
        std::filesystem::create_symlink(hostName(c.target), base / hostName(c.name), error);
        EXPECT_FALSE(error) << error.message();
      }
      if (c.set != 0) {
        EXPECT_TRUE(files.SetFileAttributesA(text.ToAnsi(folder + L"\\" + c.name), c.set));
      }
    }
    return made;
  }

  // The folder of the operation cases, with held.txt held in use.
  void makeOperationFolder(const std::wstring& folder) {
    const std::filesystem::path base = host(folder);
    std::filesystem::create_directories(base / "empty");
    std::filesystem::create_directories(base / "full");
    for (const char* name : {"file.txt", "read-only.txt", "held.txt", "full/inner.txt"}) makeHostFile(base / name);
    ASSERT_TRUE(files.SetFileAttributesA(text.ToAnsi(folder + L"\\read-only.txt"), FILE_ATTRIBUTE_READONLY_));
    files.holdInUse(text.ToAnsi(folder + L"\\held.txt"));
  }
};

}  // namespace tv

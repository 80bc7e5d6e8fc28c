// What the watch of a clean reports as not erased, and what it leaves out:
// only items that are there and that a deletion was refused for.
#include "platform/watch/watched_platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/standin/registry_standin.h"
#include "platform/standin/url_cache_standin.h"
#include "tests/cleaners/files_with_profile.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ_ | FILE_SHARE_WRITE_ | FILE_SHARE_DELETE_;
constexpr DWORD kOpenAsItIs = FILE_FLAG_OPEN_REPARSE_POINT_ | FILE_FLAG_BACKUP_SEMANTICS_;
constexpr DWORD kFileAccess = DELETE_ | FILE_READ_ATTRIBUTES_ | FILE_WRITE_ATTRIBUTES_;

// Another program holds the file with its deletion shared: the disposition is
// taken, and the file stays all the same.
class DispositionWithoutEffect : public FilesWithProfile {
 public:
  explicit DispositionWithoutEffect(Files& files) : FilesWithProfile(files, "") {}
  BOOL SetFileDispositionByHandle(FileHandle, BOOL) override { return TRUE_; }
};

void deleteThroughHandle(Files& files, const std::string& path, DWORD access = kFileAccess) {
  ScopedFileHandle file(files, files.CreateFileA(path, access, kShareAll, kOpenAsItIs));
  if (!file) return;
  files.SetFileAttributesByHandle(file.get(), FILE_ATTRIBUTE_ARCHIVE_);
  files.SetFileDispositionByHandle(file.get(), 1);
}

using WatchedFilesTest = StandinFilesTest;

TEST_F(WatchedFilesTest, NameEachFileRefusedOrStillThereAndNothingElse) {
  makeOperationFolder(L"C:\\w");  // file.txt, read-only.txt, held.txt (held), empty\, full\inner.txt
  makeHostFile(host(L"C:\\w\\stays.txt"));
  DispositionWithoutEffect stays(files);
  NotErased notErased;
  WatchedFiles watched(files, notErased);
  WatchedFiles watchedStays(stays, notErased);

  deleteThroughHandle(watched, "C:\\w\\file.txt");
  deleteThroughHandle(watched, "C:\\w\\read-only.txt");
  deleteThroughHandle(watched, "C:\\w\\held.txt");
  deleteThroughHandle(watched, "C:\\w\\held.txt", FILE_READ_ATTRIBUTES_);  // not opened for deletion
  deleteThroughHandle(watched, "C:\\w\\missing.txt");
  deleteThroughHandle(watchedStays, "C:\\w\\stays.txt");
  files.failNext(StandinFiles::Op::SetFileDispositionByHandle, ERROR_ACCESS_DENIED_);
  deleteThroughHandle(watched, "C:\\w\\full\\inner.txt");
  watched.collect();
  watchedStays.collect();

  // In the order met: the file still there keeps the place of its deletion.
  EXPECT_EQ(notErased.items(),
            (std::vector<std::string>{"C:\\w\\held.txt", "C:\\w\\stays.txt", "C:\\w\\full\\inner.txt"}));
}

TEST(WatchedRegistry, NamesAValueThatIsThereAndWasNotDeleted) {
  const char* kKey = "Software\\Lists";
  const struct {
    const char* what;
    std::function<void(StandinRegistry&)> arrange;
    const char* key;
    const char* name;
    bool named;
  } cases[] = {
      {"deleted", [](StandinRegistry&) {}, kKey, "a", false},
      {"a missing value", [](StandinRegistry&) {}, kKey, "z", false},
      {"a missing key", [](StandinRegistry&) {}, "Software\\Nowhere", "a", false},
      {"a failed delete", [](StandinRegistry& r) { r.failNext(StandinRegistry::Op::DeleteValue, ERROR_ACCESS_DENIED_); },
       kKey, "a", true},
      {"a failed delete of a missing value",
       [](StandinRegistry& r) { r.failNext(StandinRegistry::Op::DeleteValue, ERROR_ACCESS_DENIED_); }, kKey, "z",
       false},
      {"a key refusing full access", [&](StandinRegistry& r) { r.refuseFullAccess(HKEY_CURRENT_USER_, kKey); }, kKey,
       "a", true},
      {"a key refusing full access, the value missing",
       [&](StandinRegistry& r) { r.refuseFullAccess(HKEY_CURRENT_USER_, kKey); }, kKey, "z", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandinRegistry registry;
    registry.setString(HKEY_CURRENT_USER_, kKey, "a", "text");
    c.arrange(registry);
    NotErased notErased;
    WatchedRegistry watched(registry, notErased);
    // As the list cleaners delete: open with full access, delete whatever the open gave.
    ScopedRegKey key(watched);
    watched.RegOpenKeyExA(HKEY_CURRENT_USER_, c.key, 0, KEY_ALL_ACCESS_, key.put());
    watched.RegDeleteValueA(key.get(), c.name);
    key.close();
    EXPECT_EQ(notErased.items(), c.named ? std::vector<std::string>{"HKCU\\" + std::string(c.key) + "\\" + c.name}
                                         : std::vector<std::string>{});
    EXPECT_EQ(registry.openKeyCount(), 0);
  }
}

TEST(WatchedUrlCache, NamesAnEntryTheCacheKept) {
  StandinUrlCache cache;
  cache.add("http://a.example/");
  cache.add("http://held.example/");
  cache.holdInUse("http://held.example/");
  NotErased notErased;
  WatchedUrlCache watched(cache, notErased);
  EXPECT_TRUE(watched.DeleteUrlCacheEntryA("http://a.example/"));
  EXPECT_FALSE(watched.DeleteUrlCacheEntryA("http://a.example/"));  // gone already: erased
  EXPECT_FALSE(watched.DeleteUrlCacheEntryA("http://held.example/"));
  EXPECT_EQ(watched.GetLastError(), ERROR_SHARING_VIOLATION_) << "the caller still sees why";
  EXPECT_EQ(notErased.items(), std::vector<std::string>{"http://held.example/"});
}

}  // namespace
}  // namespace tv

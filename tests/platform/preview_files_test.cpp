// The preview's files against the stand-in's: the same steps on two copies of
// one tree, one through the preview, one for real, give the same answers;
// the previewed tree stays exactly as it was.
#include "platform/preview/preview_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/host_tree.h"
#include "tests/platform/standin_files_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// One copy of the tree on a drive of its own:
//   C:\t\file.txt  read-only.txt (read-only)  held.txt (held in use)  .hidden
//   C:\t\empty\   C:\t\full\inner.txt   C:\t\keeps\.kept   C:\t\link -> C:\outside
//   C:\outside\canary.txt
struct Copy {
  ScratchDrive drive;
  StandinText text;
  StandinFiles files{text};

  Copy() {
    files.mapDrive('C', drive.root());
    const fs::path t = drive.root() / "t";
    fs::create_directories(t / "empty");
    fs::create_directories(t / "full");
    fs::create_directories(t / "keeps");
    fs::create_directories(drive.root() / "outside");
    for (const char* name : {"file.txt", "read-only.txt", "held.txt", ".hidden", "full/inner.txt", "keeps/.kept"})
      makeHostFile(t / name);
    makeHostFile(drive.root() / "outside" / "canary.txt");
    // A host that makes no links (Wine) leaves it out: both copies lack it alike.
    std::error_code error;
    fs::create_directory_symlink(drive.root() / "outside", t / "link", error);
    EXPECT_TRUE(files.SetFileAttributesA("C:\\t\\read-only.txt", FILE_ATTRIBUTE_READONLY_));
    files.holdInUse("C:\\t\\held.txt");
  }
};

// What a step answered: its result, and the last error when it failed.
using Step = std::function<std::string(Files&)>;

std::string answer(bool ok, Files& files) { return ok ? "ok" : "failed " + std::to_string(files.GetLastError()); }

Step attributesOf(std::string path) {
  return [path](Files& f) {
    const DWORD a = f.GetFileAttributesA(path);
    return a == INVALID_FILE_ATTRIBUTES_ ? answer(false, f) : "attributes " + std::to_string(a);
  };
}
Step listing(std::string folder) {
  return [folder](Files& f) {
    std::vector<DirEntry> entries;
    if (!f.ListFolder(folder, &entries)) return answer(false, f);
    std::vector<std::string> names;
    for (const DirEntry& e : entries) names.push_back(e.name + "=" + std::to_string(e.attributes));
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& n : names) text += n + " ";
    return text;
  };
}
// As the folder cleaner deletes a file: open as it is, archive, disposition, close.
Step deleteThroughHandle(std::string path, bool archiveFirst) {
  return [path, archiveFirst](Files& f) {
    const FileHandle h = f.CreateFileA(path, kRemovalAccess, kShareReadWriteDelete, kOpenEntryItself);
    if (!h) return "open " + answer(false, f);
    std::string result;
    if (archiveFirst) result += "archive " + answer(f.SetFileAttributesByHandle(h, FILE_ATTRIBUTE_ARCHIVE_), f) + ", ";
    result += "disposition " + answer(f.SetFileDispositionByHandle(h, 1), f);
    f.CloseHandle(h);
    return result;
  };
}
Step removeFolder(std::string path) {
  return [path](Files& f) { return answer(f.RemoveDirectoryA(path), f); };
}
Step deleteByName(std::string path) {
  return [path](Files& f) { return answer(f.DeleteFileA(path), f); };
}
Step setAttributes(std::string path, DWORD attributes) {
  return [path, attributes](Files& f) { return answer(f.SetFileAttributesA(path, attributes), f); };
}
Step open(std::string path, DWORD flags) {
  return [path, flags](Files& f) {
    const FileHandle h = f.CreateFileA(path, FILE_READ_ATTRIBUTES_, kShareReadWriteDelete, flags);
    if (h) f.CloseHandle(h);
    return answer(static_cast<bool>(h), f);
  };
}

TEST(PreviewFiles, AnswersAsTheFilesWouldAfterEachChangeAndChangesNothing) {
  const std::vector<std::pair<const char*, Step>> steps = {
      {"a file deleted through its handle", deleteThroughHandle("C:\\t\\file.txt", false)},
      {"its attributes afterwards", attributesOf("C:\\t\\file.txt")},
      {"opening it afterwards", open("C:\\t\\file.txt", kOpenEntryItself)},
      {"a read-only file refuses its disposition", deleteThroughHandle("C:\\t\\read-only.txt", false)},
      {"a read-only file, archived first", deleteThroughHandle("C:\\t\\read-only.txt", true)},
      {"a file held in use", deleteThroughHandle("C:\\t\\held.txt", true)},
      {"a folder that holds a file", removeFolder("C:\\t\\full")},
      {"the file below it", deleteThroughHandle("C:\\t\\full\\inner.txt", true)},
      {"the folder once empty", removeFolder("C:\\t\\full")},
      {"a name below a removed folder", attributesOf("C:\\t\\full\\inner.txt")},
      {"listing a removed folder", listing("C:\\t\\full")},
      {"removing it again", removeFolder("C:\\t\\full")},
      {"an empty folder, archived", setAttributes("C:\\t\\empty", FILE_ATTRIBUTE_ARCHIVE_)},
      {"its attributes then", attributesOf("C:\\t\\empty")},
      {"the empty folder", removeFolder("C:\\t\\empty")},
      {"a folder with a hidden file", removeFolder("C:\\t\\keeps")},
      {"a file taken for a folder", removeFolder("C:\\t\\held.txt")},
      {"a missing name", attributesOf("C:\\t\\none")},
      {"a missing file deleted", deleteByName("C:\\t\\none")},
      {"a held file deleted by name", deleteByName("C:\\t\\held.txt")},
      {"a folder deleted by name", deleteByName("C:\\t\\keeps")},
      {"the folder's listing", listing("C:\\t")},
      {"the link's target", listing("C:\\t\\link")},
      {"the link removed", removeFolder("C:\\t\\link")},
      {"the listing without it", listing("C:\\t")},
      {"what it pointed to", listing("C:\\outside")},
  };
  Copy previewed, cleaned;
  const std::vector<std::string> before = hostTree(previewed.drive.root(), previewed.files, "C:");
  PreviewFiles preview(previewed.files);
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    EXPECT_EQ(step(preview), step(cleaned.files));
  }
  EXPECT_EQ(hostTree(previewed.drive.root(), previewed.files, "C:"), before);
  EXPECT_NE(hostTree(cleaned.drive.root(), cleaned.files, "C:"), before) << "the real copy did change";
  EXPECT_EQ(previewed.files.openHandleCount(), 0);
  std::vector<std::string> deleted = {"C:\\t\\file.txt", "C:\\t\\read-only.txt", "C:\\t\\full\\inner.txt",
                                      "C:\\t\\full", "C:\\t\\empty"};
  if (hostMakesLinks(previewed.drive.root())) deleted.push_back("C:\\t\\link");
  EXPECT_EQ(preview.deleted(), deleted);
}

// Windows takes a path in any case and with either slash.
TEST(PreviewFiles, AnEntryIsGoneUnderAnySpellingOfItsPath) {
  Copy copy;
  PreviewFiles preview(copy.files);
  ASSERT_EQ(deleteThroughHandle("C:\\t\\full\\inner.txt", true)(preview), "archive ok, disposition ok");
  EXPECT_EQ(listing("C:/t/full/")(preview), "");
  EXPECT_EQ(attributesOf("c:\\T\\FULL\\Inner.TXT")(preview), "failed 2");
  ASSERT_EQ(removeFolder("C:\\t\\full")(preview), "ok");
  EXPECT_EQ(attributesOf("c:/T/Full/inner.txt")(preview), "failed 3");
}

// Opening passes through to the real files, so an open that would change
// something by itself (deleting the entry when its handle closes) must not.
TEST(PreviewFiles, AnOpenThatWouldDeleteOnCloseIsRefusedBeforeTheRealFiles) {
  constexpr DWORD kDeleteOnClose = 0x04000000;  // FILE_FLAG_DELETE_ON_CLOSE
  Copy copy;
  PreviewFiles preview(copy.files);
  for (const char* path : {"C:\\t\\file.txt", "C:\\t\\empty"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(preview.CreateFileA(path, kRemovalAccess, kShareReadWriteDelete, kOpenEntryItself | kDeleteOnClose));
    EXPECT_EQ(preview.GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED_));
    EXPECT_EQ(copy.files.openHandleCount(), 0) << "never opened for real";
    EXPECT_EQ(answer(preview.GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES_, preview), "ok");
  }
  EXPECT_EQ(preview.deleted(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tv

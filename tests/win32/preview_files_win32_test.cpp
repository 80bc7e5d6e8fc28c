// The preview's files on the real backend: two copies of one folder, one
// emptied for real the way the folder cleaner empties it, one through the
// preview; afterwards both answer alike (what is listed, what opens), and the
// previewed copy is exactly as it was. Among the files: one held without
// sharing deletion, one another handle reads, one mapped into memory for
// writing and one for reading.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/preview/preview_files.h"
#include "platform/win32/files_win32.h"
#include "tests/win32/scratch_folder.h"

namespace tv {
namespace {

const char* const kFiles[] = {"plain.txt",  "read-only.txt",          "held.txt",       "read.txt",
                              "mapped.txt", "mapped-for-reading.txt", "full\\inner.txt"};

// One copy, with the other programs' handles on it.
struct Copy {
  ScratchFolder folder;
  HANDLE reader = INVALID_HANDLE_VALUE;
  HANDLE mappings[2] = {};
  void* views[2] = {};

  Copy() {
    folder.makeFolder("full");
    folder.makeFolder("empty");
    for (const char* name : kFiles) folder.makeFile(name);
    EXPECT_TRUE(SetFileAttributesA((folder / "read-only.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    folder.hold("held.txt");
    // Read by another handle that shares deletion: a delete waits for it.
    reader = CreateFileA((folder / "read.txt").c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    // Mapped, its own handle closed: the system refuses to delete it. Mapped
    // for writing, it also refuses to share its data; mapped for reading only,
    // the refusal alone shows it.
    map(0, "mapped.txt", GENERIC_READ | GENERIC_WRITE, PAGE_READWRITE, FILE_MAP_WRITE);
    map(1, "mapped-for-reading.txt", GENERIC_READ, PAGE_READONLY, FILE_MAP_READ);
  }
  ~Copy() {
    for (int i = 0; i < 2; ++i) {
      if (views[i]) UnmapViewOfFile(views[i]);
      if (mappings[i]) CloseHandle(mappings[i]);
    }
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  }

  void map(int at, const char* name, DWORD access, DWORD protection, DWORD viewAccess) {
    HANDLE file = CreateFileA((folder / name).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << name;
    mappings[at] = CreateFileMappingA(file, nullptr, protection, 0, 0, nullptr);
    CloseHandle(file);
    EXPECT_NE(mappings[at], nullptr) << name;
    views[at] = MapViewOfFile(mappings[at], viewAccess, 0, 0, 0);
    EXPECT_NE(views[at], nullptr) << name;
  }

  // Every entry with its attributes, size and last write time.
  std::vector<std::string> state() const {
    std::vector<std::string> lines;
    for (const char* sub : {"", "\\full", "\\empty"}) {
      WIN32_FIND_DATAA found;
      HANDLE find = FindFirstFileA((folder.path() + sub + "\\*").c_str(), &found);
      if (find == INVALID_HANDLE_VALUE) {
        lines.push_back(std::string(sub) + " missing");
        continue;
      }
      do {
        lines.push_back(std::string(sub) + "\\" + found.cFileName + " " + std::to_string(found.dwFileAttributes) + " " +
                        std::to_string(found.nFileSizeLow) + " " + std::to_string(found.ftLastWriteTime.dwLowDateTime));
      } while (FindNextFileA(find, &found));
      FindClose(find);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

// The folder cleaner's way: open as it is, archive, delete disposition, close.
void deleteThroughHandle(Files& files, const std::string& path) {
  ScopedFileHandle file(files, files.CreateFileA(path, kRemovalAccess, kShareReadWriteDelete, kOpenEntryItself));
  if (!file) return;
  files.SetFileAttributesByHandle(file.get(), FILE_ATTRIBUTE_ARCHIVE_);
  files.SetFileDispositionByHandle(file.get(), 1);
}

// What the cleaner sees afterwards: each folder's entries with their attributes.
std::string seen(Files& files, const std::string& folder) {
  std::string text;
  for (const char* sub : {"", "\\full", "\\empty"}) {
    std::vector<DirEntry> entries;
    if (!files.ListFolder(folder + sub, &entries)) {
      text += std::string(sub) + ": not listed " + std::to_string(files.GetLastError()) + "; ";
      continue;
    }
    std::vector<std::string> names;
    for (const DirEntry& e : entries) names.push_back(e.name + "=" + std::to_string(e.attributes));
    std::sort(names.begin(), names.end());
    text += std::string(sub) + ":";
    for (const std::string& name : names) text += " " + name;
    text += "; ";
  }
  return text;
}

TEST(PreviewFilesOnWin32, APreviewedFolderAnswersAsTheEmptiedOneAndStaysAsItWas) {
  Copy previewed, cleaned;
  Win32Files real;
  PreviewFiles preview(real);
  const std::vector<std::string> before = previewed.state();

  for (auto* files : {static_cast<Files*>(&preview), static_cast<Files*>(&real)}) {
    const std::string folder = files == &preview ? previewed.folder.path() : cleaned.folder.path();
    for (const char* name : kFiles) deleteThroughHandle(*files, folder + "\\" + name);
    files->RemoveDirectoryA(folder + "\\full");
    files->RemoveDirectoryA(folder + "\\empty");
  }
  const std::string previewSees = seen(preview, previewed.folder.path()), cleanSees = seen(real, cleaned.folder.path());
  EXPECT_EQ(previewSees, cleanSees);
  // What stays: held, read by another program, mapped; the rest went.
  for (const char* kept : {" held.txt=", " read.txt=", " mapped.txt=", " mapped-for-reading.txt="})
    EXPECT_NE(cleanSees.find(kept), std::string::npos) << kept << " in " << cleanSees;
  for (const char* gone : {" plain.txt=", " read-only.txt=", "full", "empty"})
    EXPECT_EQ(cleanSees.find(std::string(gone) + (gone[0] == ' ' ? "" : "=")), std::string::npos) << gone;
  EXPECT_EQ(previewed.state(), before);
  EXPECT_NE(cleaned.state(), before);
}

}  // namespace
}  // namespace tv

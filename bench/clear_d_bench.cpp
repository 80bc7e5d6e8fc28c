// The folder cleaner on generated trees, each figure against a reference run
// on an identical tree in the same run: under Windows (Wine) a plain walker
// (FindFirstFileA, DeleteFileA, RemoveDirectoryA) that this bench carries; on
// the stand-in `rm -rf`. Then the cost per file of flat folders from 1,000 to
// 100,000 files. The cleaner's figures include its status lines (a sorted
// list, as in the window) and its link checks.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "cleaners/clear_d.h"
#include "tests/cleaners/cleaner_harness.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/files_win32.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/text_win32.h"
#include "tests/win32/unix_shell.h"
using PlatformFiles = tv::Win32Files;
using PlatformRegistry = tv::Win32Registry;
using PlatformText = tv::Win32Text;
#else
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/standin/files_standin.h"
#include "platform/standin/registry_standin.h"
#include "platform/standin/text_standin.h"
using PlatformRegistry = tv::StandinRegistry;
using PlatformText = tv::StandinText;
#endif

namespace {

using tv::bench::median;
using tv::bench::secondsFor;

struct Shape {
  const char* name;
  int folders;         // sub-folders of the top folder
  int subFolders;      // sub-folders of each of those
  int filesPerFolder;  // files in every folder below the top one (or in the top one when flat)
};

// A shell script that makes `shape` in the folder it runs in: the folders,
// then the files, each list made by awk and handed to one mkdir and one touch.
// It is written into that folder and removes itself.
std::string makeScript(const Shape& s) {
  const std::string counts = "-v F=" + std::to_string(s.folders) + " -v S=" + std::to_string(s.subFolders) +
                             " -v N=" + std::to_string(s.filesPerFolder);
  return "awk " + counts +
         " 'BEGIN{for(a=1;a<=F;a++){print \"folder \" a; for(b=1;b<=S;b++) print \"folder \" a \"/sub \" b}}'"
         " | xargs -r -d '\\n' mkdir -p\n"
         "awk " +
         counts +
         " 'BEGIN{if(F==0) for(f=1;f<=N;f++) print \"file \" f \".txt\";"
         " for(a=1;a<=F;a++){for(f=1;f<=N;f++) print \"folder \" a \"/file \" f \".txt\";"
         " for(b=1;b<=S;b++) for(f=1;f<=N;f++) print \"folder \" a \"/sub \" b \"/file \" f \".txt\"}}'"
         " | xargs -r -d '\\n' touch\n"
         "rm make-tree.sh\n";
}

#ifdef _WIN32
struct Tree {
  std::string base, name, path;
  Tree(const std::string& base, const char* name, const Shape& shape)
      : base(base), name(name), path(base + "\\" + name) {
    CreateDirectoryA(path.c_str(), nullptr);
    const std::string script = makeScript(shape);
    HANDLE file = CreateFileA((path + "\\make-tree.sh").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, script.data(), static_cast<DWORD>(script.size()), &written, nullptr);
    CloseHandle(file);
    tv::runUnixShellAndWait(base, "cd '" + this->name + "' && sh make-tree.sh", this->name + ".made");
  }
  ~Tree() { tv::runUnixShellAndWait(base, "rm -rf '" + name + "'", name + ".gone"); }
};

// The plain walker: what emptying a folder takes at the least.
void plainWalk(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      plainWalk(path);
      RemoveDirectoryA(path.c_str());
    } else {
      DeleteFileA(path.c_str());
    }
  } while (FindNextFileA(find, &found));
  FindClose(find);
}

std::string benchBase() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string base = std::string(temp) + "tolvane-bench";
  CreateDirectoryA(base.c_str(), nullptr);
  return base;
}
const char* kReference = "plain Win32 walker";
#else
namespace fs = std::filesystem;

struct Tree {
  std::string path;  // the Windows path, on drive C:
  fs::path host;
  Tree(const fs::path& drive, const char* name, const Shape& shape)
      : path(std::string("C:\\") + name), host(drive / name) {
    fs::create_directories(host);
    std::ofstream(host / "make-tree.sh") << makeScript(shape);
    std::system(("cd '" + host.string() + "' && sh make-tree.sh").c_str());
  }
  ~Tree() {
    std::error_code ignored;
    fs::remove_all(host, ignored);
  }
};
const char* kReference = "rm -rf";
#endif

struct Bench {
  PlatformRegistry registry;
  PlatformText text;
#ifdef _WIN32
  PlatformFiles files;
  std::string base = benchBase();
#else
  fs::path drive = fs::temp_directory_path() / "tolvane-bench-drive";
  PlatformText driveText;
  tv::StandinFiles files{driveText};
  Bench() {
    fs::create_directories(drive);
    files.mapDrive('C', drive);
  }
  ~Bench() {
    std::error_code ignored;
    fs::remove_all(drive, ignored);
  }
#endif

  Tree tree(const char* name, const Shape& shape) {
#ifdef _WIN32
    return Tree(base, name, shape);
#else
    return Tree(drive, name, shape);
#endif
  }

  // ClearD's seconds and lines on a fresh tree of `shape`.
  std::pair<double, std::size_t> clear(const Shape& shape) {
    Tree t = tree("cleaned", shape);
    tv::CleanerHarness harness(registry, text, /*sortedStatus=*/true, {.files = &files});
    const std::wstring folder(t.path.begin(), t.path.end());
    const double seconds = secondsFor([&] { tv::ClearD(harness.context, folder); });
    return {seconds, harness.lines().size()};
  }

  double reference(const Shape& shape) {
    Tree t = tree("reference", shape);
#ifdef _WIN32
    return secondsFor([&] { plainWalk(t.path); });
#else
    const std::string command = "rm -rf '" + t.host.string() + "'/*";
    return secondsFor([&] { std::system(command.c_str()); });
#endif
  }
};

}  // namespace

// With an argument, only the trees whose name holds it (and no flat series).
int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const std::string only = argc > 1 ? argv[1] : "";
  Bench bench;
  const Shape shapes[] = {
      {"100,000 files in 10,000 folders", 100, 99, 10},
      {"one flat folder of 20,000 files", 0, 0, 20000},
      {"5,000 empty sub-folders", 5000, 0, 0},
  };
  for (const Shape& shape : shapes) {
    if (std::string(shape.name).find(only) == std::string::npos) continue;
    const auto [cleaned, lines] = bench.clear(shape);
    const double reference = bench.reference(shape);
    std::printf("ClearD, %s: %.2f s, %zu lines; %s %.2f s; ratio %.2f (goal <= 2)\n", shape.name, cleaned, lines,
                kReference, reference, cleaned / reference);
  }
  if (!only.empty()) return 0;
  std::vector<double> perFile;
  for (int files : {1000, 10000, 100000}) {
    const auto [cleaned, lines] = bench.clear({"flat", 0, 0, files});
    perFile.push_back(cleaned / files);
    std::printf("ClearD, flat folder of %d files: %.2f s, %.1f us per file (%zu lines)\n", files, cleaned,
                perFile.back() * 1e6, lines);
  }
  const auto [least, most] = std::minmax_element(perFile.begin(), perFile.end());
  std::printf("ClearD, cost per file from 1,000 to 100,000 files: spread %.2fx (goal <= 1.25)\n", *most / *least);
  return 0;
}

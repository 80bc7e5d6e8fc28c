// The folders: a tree of trace files in Temp with the awkward cases a real
// profile has, traces in the Recent, History, Cache and Cookies folders and the
// browser's web storage, and
// what must survive: links from Temp to folders and a file outside it, hidden
// and system files, a name the code page cannot hold, a file held open, and
// files outside every cleaned folder.
#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

#include <algorithm>
#include <string>

#include "tests/win32/unix_shell.h"
#include "tools/seed_profile/seeder.h"

namespace seed {
namespace {

std::wstring withoutSeparator(std::wstring path) {
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

std::wstring tempFolder() {
  wchar_t path[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, path);
  return withoutSeparator(path);
}

std::wstring shellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path);
  return withoutSeparator(path);
}

class Tree {
 public:
  explicit Tree(Seeder& seeder) : seeder_(seeder) {}

  bool folder(const std::wstring& path) {
    const bool made = CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
    return seeder_.check(made, path);
  }
  bool file(const std::wstring& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    // A file left by an earlier seeding may be read-only, hidden or system.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return seeder_.check(false, path);
    DWORD written = 0;
    WriteFile(handle, kSeededFileText, sizeof kSeededFileText - 1, &written, nullptr);
    CloseHandle(handle);
    return seeder_.check(attributes == FILE_ATTRIBUTE_NORMAL || SetFileAttributesW(path.c_str(), attributes), path);
  }

  // A file the program erases with a line of its own.
  void traceFile(const std::wstring& box, const std::wstring& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    if (file(path, attributes)) seeder_.trace(box, L"file", path, L"-->" + path);
  }
  void traceFolder(const std::wstring& box, const std::wstring& path) {
    if (folder(path)) seeder_.trace(box, L"folder", path);
  }
  void keptFolder(const std::wstring& box, const std::wstring& path) {
    if (folder(path)) seeder_.kept(box, L"folder", path);
  }

  // `count` files in folders of ten, a hundred folders to a group, below `root`.
  // The folders are erased too, or (`foldersKept`) emptied and kept.
  void bulk(const std::wstring& box, const std::wstring& root, int count, const wchar_t* name,
            bool foldersKept = false) {
    const auto subFolder = [&](const std::wstring& path) {
      foldersKept ? keptFolder(box, path) : traceFolder(box, path);
    };
    subFolder(root);
    for (int made = 0; made < count;) {
      const int folderIndex = made / 10;
      const std::wstring group = root + L"\\group " + std::to_wstring(folderIndex / 100);
      if (folderIndex % 100 == 0) subFolder(group);
      const std::wstring folder = group + L"\\folder " + std::to_wstring(folderIndex);
      subFolder(folder);
      for (int i = 0; i < 10 && made < count; ++i, ++made)
        traceFile(box, folder + L"\\" + name + std::to_wstring(made) + L".tmp");
    }
  }

 private:
  Seeder& seeder_;
};

// The awkward cases of a Temp folder, and the things in it that must stay.
void seedTempCases(Seeder& seeder, Tree& tree, const std::wstring& temp) {
  const std::wstring box = L"chTemp";
  tree.traceFile(box, temp + L"\\read only.txt", FILE_ATTRIBUTE_READONLY);
  tree.traceFolder(box, temp + L"\\read only folder");
  tree.traceFile(box, temp + L"\\read only folder\\inside.txt");
  SetFileAttributesW((temp + L"\\read only folder").c_str(), FILE_ATTRIBUTE_READONLY);
  tree.traceFolder(box, temp + L"\\Setup Files (x86)");
  tree.traceFile(box, temp + L"\\Setup Files (x86)\\caf\u00e9 r\u00e9sum\u00e9.txt");
  tree.traceFile(box, temp + L"\\Setup Files (x86)\\dots..in..the..name.tmp");
  tree.traceFile(box, temp + L"\\Setup Files (x86)\\no extension");
  tree.traceFile(box, temp + L"\\Setup Files (x86)\\" + std::wstring(180, L'x') + L".log");
  tree.traceFolder(box, temp + L"\\empty folder");

  // Hidden and system files are the system's own; a name the code page cannot
  // hold cannot be named safely. Their folder stays with them.
  const std::wstring keeps = temp + L"\\keep these";
  tree.keptFolder(box, keeps);
  for (const auto& [name, attributes] : {std::pair<std::wstring, DWORD>{L"hidden.dat", FILE_ATTRIBUTE_HIDDEN},
                                         {L"system.dat", FILE_ATTRIBUTE_SYSTEM},
                                         {L"\u03b1\u03b2\u03b3.txt", FILE_ATTRIBUTE_NORMAL}})
    if (tree.file(keeps + L"\\" + name, attributes)) seeder.kept(box, L"file", keeps + L"\\" + name);

  // Held open by the caller while the program runs.
  const std::wstring inUse = temp + L"\\in use";
  tree.keptFolder(box, inUse);
  if (tree.file(inUse + L"\\held.log")) seeder.note(L"held", box, L"file", inUse + L"\\held.log");
}

// Outside every cleaned folder: a file, a folder with a file and an empty
// folder, each also reached through a link in Temp; and files in the profile.
void seedCanaries(Seeder& seeder, Tree& tree, const std::wstring& temp) {
  const std::wstring profile = shellFolder(CSIDL_PROFILE);
  const std::wstring outside = profile + L"\\seeded canaries";
  for (const std::wstring& folder : {outside, outside + L"\\folder", outside + L"\\empty"})
    if (tree.folder(folder)) seeder.canary(L"folder", folder);
  for (const std::wstring& file :
       {outside + L"\\file.txt", outside + L"\\folder\\inside.txt", shellFolder(CSIDL_PERSONAL) + L"\\keep me.doc",
        shellFolder(CSIDL_APPDATA) + L"\\keep me.ini", temp + L"\\..\\beside temp.txt"})
    if (tree.file(file)) seeder.canary(L"file", file);

  // The links are made from the Unix side: Wine makes none itself. They point
  // from Temp to the folder above the profile's canaries by a relative path.
  if (temp.rfind(profile + L"\\", 0) != 0) {
    seeder.check(false, L"Temp is not inside the profile: no links");
    return;
  }
  std::string up;
  for (wchar_t c : temp.substr(profile.size()))
    if (c == L'\\') up += "../";
  const std::string script = "rm -rf 'link to file.txt' 'link to folder' 'link to empty' && ln -s '" + up +
                             "seeded canaries/file.txt' 'link to file.txt' && ln -s '" + up +
                             "seeded canaries/folder' 'link to folder' && ln -s '" + up +
                             "seeded canaries/empty' 'link to empty'";
  if (!seeder.check(tv::runUnixShellAndWait(toUtf8(temp), script, "seed-links.made", 60), L"links in " + temp)) return;
  for (const wchar_t* link : {L"link to file.txt", L"link to folder", L"link to empty"})
    seeder.kept(L"chTemp", L"link", temp + L"\\" + link);
}

// The browser's web storage, which Clear Cookies empties too: a container of
// site data in each DOMStore folder (the local and the low-integrity local
// application data), and a canary beside each DOMStore folder.
void seedWebStorage(Seeder& seeder, Tree& tree) {
  PWSTR low = nullptr;
  std::wstring lowFolder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppDataLow, KF_FLAG_CREATE, nullptr, &low))) lowFolder = low;
  CoTaskMemFree(low);
  for (const std::wstring& local : {shellFolder(CSIDL_LOCAL_APPDATA), withoutSeparator(lowFolder)}) {
    if (!seeder.check(!local.empty(), L"the local application data folders")) continue;
    const std::wstring browser = local + L"\\Microsoft\\Internet Explorer";
    tree.folder(local + L"\\Microsoft");
    tree.folder(browser);
    if (tree.file(browser + L"\\keep me.dat")) seeder.canary(L"file", browser + L"\\keep me.dat");
    const std::wstring store = browser + L"\\DOMStore";
    if (tree.folder(store)) seeder.kept(L"chCook", L"folder", store);
    tree.traceFolder(L"chCook", store + L"\\Q7W2X9AB");
    tree.traceFile(L"chCook", store + L"\\Q7W2X9AB\\www.example[1].xml");
    tree.traceFile(L"chCook", store + L"\\Q7W2X9AB\\shop.example[1].xml");
  }
}

struct ShellFolder {
  int csidl;
  const wchar_t* box;
  const wchar_t* name;  // what its files are called
  bool foldersKept;     // the Internet cache's folders keep their sub-folders, emptied
};
const ShellFolder kShellFolders[] = {
    {CSIDL_RECENT, L"chRec", L"Report ", false},
    {CSIDL_HISTORY, L"chHis", L"visited page ", true},
    {CSIDL_INTERNET_CACHE, L"chIETemp", L"cached page ", true},
    {CSIDL_COOKIES, L"chCook", L"cookie ", true},
};

}  // namespace

void seedFolders(Seeder& seeder) {
  Tree tree(seeder);
  const std::wstring temp = tempFolder();
  tree.folder(temp);
  // Most files are in Temp; each of the other folders gets one in fifty.
  const int perShellFolder = std::max(3, seeder.files / 50);
  const int inTemp = std::max(10, seeder.files - 4 * perShellFolder);
  tree.bulk(L"chTemp", temp + L"\\seeded", inTemp, L"trace ");
  seedTempCases(seeder, tree, temp);
  for (const ShellFolder& shell : kShellFolders) {
    const std::wstring root = shellFolder(shell.csidl);
    tree.folder(root);
    // One file beside the sub-folders, the rest inside them.
    tree.traceFile(shell.box, root + L"\\" + shell.name + L"top.lnk");
    tree.bulk(shell.box, root + L"\\seeded", perShellFolder - 1, shell.name, shell.foldersKept);
  }
  seedWebStorage(seeder, tree);
  seedCanaries(seeder, tree, temp);
}

}  // namespace seed

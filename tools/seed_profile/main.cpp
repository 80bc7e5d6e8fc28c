// Fills the current user's profile (a sandboxed Wine prefix) with traces of
// every kind the program cleans, and canaries it must leave, and writes the
// manifest of what it made. Or takes away everything a manifest lists.
//   seed_profile --size small|10k|100k --manifest FILE
//   seed_profile --unseed FILE
#include <windows.h>
// after windows.h, which it needs
#include <wininet.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "tests/win32/unix_shell.h"
#include "tools/seed_profile/seeder.h"

namespace {

const std::map<std::wstring, int> kSizes = {{L"small", 60}, {L"10k", 10000}, {L"100k", 100000}};

int usage() {
  std::fputs(
      "usage: seed_profile --size small|10k|100k --manifest FILE\n"
      "       seed_profile --unseed FILE\n",
      stderr);
  return 2;
}

int reportFailures(const seed::Seeder& seeder) {
  for (const std::wstring& failure : seeder.failures) std::fprintf(stderr, "not made: %ls\n", failure.c_str());
  return seeder.failures.empty() ? 0 : 1;
}

int seedProfile(int files, const std::wstring& manifest) {
  seed::Seeder seeder;
  seeder.files = files;
  seeder.fullLists = files >= 10000;
  seed::seedRegistry(seeder);
  seed::seedListedValues(seeder);
  seed::seedFolders(seeder);
  seed::seedCache(seeder);
  if (!seed::writeManifest(manifest, seeder.manifest)) seeder.check(false, manifest);
  std::printf("seeded %zu entries\n", seeder.manifest.size());
  return reportFailures(seeder);
}

// "HKCU\key\name" as key and name.
std::pair<std::wstring, std::wstring> splitValue(const std::wstring& where) {
  const std::wstring path = where.substr(5);
  const std::size_t last = path.rfind(L'\\');
  return {path.substr(0, last), path.substr(last + 1)};
}

int unseedProfile(const std::wstring& manifestPath) {
  std::vector<seed::ManifestEntry> manifest = seed::readManifest(manifestPath);
  if (manifest.empty()) return usage();
  seed::Seeder seeder;
  std::vector<std::wstring> folders;
  // Links first, from the Unix side: deleting a link to a file here would
  // delete what it points to.
  for (const seed::ManifestEntry& e : manifest) {
    if (e.kind != L"link") continue;
    const std::size_t cut = e.where.rfind(L'\\');
    const std::string folder = seed::toUtf8(e.where.substr(0, cut)), name = seed::toUtf8(e.where.substr(cut + 1));
    seeder.check(tv::runUnixShellAndWait(folder, "rm -f '" + name + "'", "unseed-link.done", 60), e.where);
  }
  for (const seed::ManifestEntry& e : manifest) {
    if (e.kind == L"file") {
      SetFileAttributesW(e.where.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(e.where.c_str());
    } else if (e.kind == L"folder") {
      folders.push_back(e.where);
    } else if (e.kind == L"value") {
      const auto [key, name] = splitValue(e.where);
      RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str());
    } else if (e.kind == L"key") {
      RegDeleteTreeW(HKEY_CURRENT_USER, e.where.substr(5).c_str());
      RegDeleteKeyW(HKEY_CURRENT_USER, e.where.substr(5).c_str());
    } else if (e.kind == L"url") {
      DeleteUrlCacheEntryW(e.where.c_str());
    }
  }
  // The deepest first, so that each is empty when its turn comes.
  std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  for (const std::wstring& folder : folders) {
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(folder.c_str());
  }
  return reportFailures(seeder);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring size, manifest, unseed;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring flag = argv[i];
    if (flag == L"--size")
      size = argv[i + 1];
    else if (flag == L"--manifest")
      manifest = argv[i + 1];
    else if (flag == L"--unseed")
      unseed = argv[i + 1];
    else
      return usage();
  }
  if (!unseed.empty()) return unseedProfile(unseed);
  const auto found = kSizes.find(size.empty() ? L"small" : size);
  if (found == kSizes.end() || manifest.empty()) return usage();
  return seedProfile(found->second, manifest);
}

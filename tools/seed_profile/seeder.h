// What the seeder knows while it fills a profile: the size asked for and the
// manifest it writes as it goes.
#pragma once
#include <string>
#include <vector>

#include "tools/seed_profile/manifest.h"

namespace seed {

struct Seeder {
  int files = 0;           // how many trace files the folders get in all
  bool fullLists = false;  // every index of every recent-file list, not a few
  std::vector<ManifestEntry> manifest;
  std::vector<std::wstring> failures;  // what could not be made

  void note(const wchar_t* role, const std::wstring& box, const wchar_t* kind, const std::wstring& where,
            const std::wstring& line = L"") {
    manifest.push_back({role, box, kind, where, line});
  }
  void trace(const std::wstring& box, const wchar_t* kind, const std::wstring& where, const std::wstring& line = L"") {
    note(L"trace", box, kind, where, line);
  }
  void canary(const wchar_t* kind, const std::wstring& where) { note(L"canary", L"-", kind, where); }
  void kept(const std::wstring& box, const wchar_t* kind, const std::wstring& where) {
    note(L"kept", box, kind, where);
  }
  bool check(bool ok, const std::wstring& what) {
    if (!ok) failures.push_back(what);
    return ok;
  }
};

// The parts of a profile, each in a file of its own.
void seedRegistry(Seeder& seeder);
void seedListedValues(Seeder& seeder);
void seedFolders(Seeder& seeder);
void seedCache(Seeder& seeder);

}  // namespace seed

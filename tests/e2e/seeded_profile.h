// A profile seeded by tools/seed_profile in this prefix: traces of every kind
// the program cleans and canaries it must leave, with the manifest of both.
// Taken away again when it goes.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "tools/seed_profile/manifest.h"

namespace e2e {

class SeededProfile {
 public:
  explicit SeededProfile(const std::wstring& size = L"small");
  ~SeededProfile();
  SeededProfile(const SeededProfile&) = delete;
  SeededProfile& operator=(const SeededProfile&) = delete;

  bool seeded() const { return seeded_; }
  const std::vector<seed::ManifestEntry>& manifest() const { return manifest_; }

  // Holds the "held" file open without sharing its deletion, as a program using it would.
  void holdFiles();
  void releaseFiles();

 private:
  std::wstring manifestPath_;
  std::vector<seed::ManifestEntry> manifest_;
  std::vector<HANDLE> held_;
  bool seeded_ = false;
};

// Whether the thing a manifest line names is there now.
bool present(const seed::ManifestEntry& entry);
// Whether a seeded file still holds what it was seeded with (read through a
// link, what the link points to).
bool intact(const seed::ManifestEntry& entry);

// Runs a program of the build to its end; its exit code, or -1 when it did not start.
int runToEnd(const std::wstring& commandLine, DWORD milliseconds = 600000);

}  // namespace e2e

#include "platform/watch/watched_files.h"

#include <set>

#include "platform/path_key.h"

namespace tv {
namespace {

bool refusal(DWORD error) { return error == ERROR_SHARING_VIOLATION_ || error == static_cast<DWORD>(ERROR_ACCESS_DENIED_); }

}  // namespace

void WatchedFiles::refused(const std::string& path) { notErased_.add(path); }

BOOL WatchedFiles::DeleteFileA(const std::string& path) {
  const BOOL deleted = inner_.DeleteFileA(path);
  if (!deleted && refusal(inner_.GetLastError())) refused(path);
  return deleted;
}

FileHandle WatchedFiles::CreateFileA(const std::string& path, DWORD access, DWORD share, DWORD flags) {
  const FileHandle file = inner_.CreateFileA(path, access, share, flags);
  if (!(access & DELETE_)) return file;
  if (!file) {
    if (refusal(inner_.GetLastError())) refused(path);
  } else {
    forDeletion_[file] = Open{path};
  }
  return file;
}

BOOL WatchedFiles::SetFileAttributesByHandle(FileHandle file, DWORD attributes) {
  const BOOL set = inner_.SetFileAttributesByHandle(file, attributes);
  const auto open = forDeletion_.find(file);
  if (!set && open != forDeletion_.end()) refused(open->second.path);
  return set;
}

BOOL WatchedFiles::SetFileDispositionByHandle(FileHandle file, BOOL deleteFile) {
  const BOOL set = inner_.SetFileDispositionByHandle(file, deleteFile);
  const auto open = forDeletion_.find(file);
  if (open != forDeletion_.end() && deleteFile) {
    if (set)
      open->second.deleting = true;
    else
      refused(open->second.path);
  }
  return set;
}

BOOL WatchedFiles::CloseHandle(FileHandle file) {
  const auto open = forDeletion_.find(file);
  if (open != forDeletion_.end()) {
    if (open->second.deleting) {
      const std::string& path = open->second.path;
      const auto cut = path.rfind('\\');
      if (cut != std::string::npos)
        closedDeletes_[path.substr(0, cut)].push_back({path.substr(cut + 1), notErased_.expect(path)});
    }
    forDeletion_.erase(open);
  }
  return inner_.CloseHandle(file);
}

void WatchedFiles::collect() {
  for (const auto& [folder, closed] : closedDeletes_) {
    std::vector<DirEntry> entries;
    std::set<std::string> left;
    if (inner_.ListFolder(folder, &entries))  // else the folder went too
      for (const DirEntry& entry : entries) left.insert(upperAscii(entry.name));
    for (const Closed& file : closed) notErased_.settle(file.slot, left.count(upperAscii(file.name)) != 0);
  }
  closedDeletes_.clear();
}

}  // namespace tv

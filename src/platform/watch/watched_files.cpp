#include "platform/watch/watched_files.h"

#include <optional>

#include "platform/watch/kept_on_purpose.h"

namespace tv {
namespace {

// A drive's root keeps its backslash ("C:\" as it is): "C:" names another folder.
std::string withoutSeparator(std::string path) {
  while (path.size() > 1 && (path.back() == '\\' || path.back() == '/') && !(path.size() == 3 && path[1] == ':'))
    path.pop_back();
  return path;
}

std::string entryIn(const std::string& folder, const std::string& name) {
  return folder.ends_with('\\') ? folder + name : folder + "\\" + name;
}

// An entry's folder, or nothing for a path with no folder part.
std::optional<std::string> folderOf(const std::string& path) {
  const auto cut = path.rfind('\\');
  if (cut == std::string::npos) return std::nullopt;
  return withoutSeparator(path.substr(0, cut + 1));
}

using Listing = std::optional<std::map<std::string, DWORD>>;  // nothing: gone, or no longer listable

}  // namespace

bool WatchedFiles::ListFolder(const std::string& folder, std::vector<DirEntry>* entries) {
  const bool listed = inner_.ListFolder(folder, entries);
  // Listings outside the options' runs are no clean's.
  if (!listed || notErased_.section() == NotErased::kNoSection) return listed;
  const std::string path = withoutSeparator(folder);
  auto known = folders_.find(path);
  if (known == folders_.end()) known = folders_.emplace(path, Folder{notErased_.expect(), {}}).first;
  for (const DirEntry& entry : *entries) known->second.met[entry.name] = entry.attributes;
  return listed;
}

void WatchedFiles::collect() {
  // Each folder listed again, once; a parent comes before what it holds (its
  // path is a prefix), so a folder gone with its parent is not asked for.
  std::map<std::string, Listing> now;
  for (const auto& [path, folder] : folders_) {
    Listing& listing = now[path];
    const std::optional<std::string> parent = folderOf(path);
    const auto parentListing = parent ? now.find(*parent) : now.end();
    if (parentListing != now.end() &&
        (!parentListing->second || !parentListing->second->count(path.substr(path.rfind('\\') + 1))))
      continue;
    std::vector<DirEntry> entries;
    if (!inner_.ListFolder(path, &entries)) continue;
    listing.emplace();
    for (const DirEntry& entry : entries) (*listing)[entry.name] = entry.attributes;
  }

  KeptOnPurpose kept(inner_, text_);
  for (const auto& [path, folder] : folders_) {
    std::vector<std::string> left;
    const Listing& after = now[path];
    if (!after) continue;  // gone, and all it held
    for (const auto& [name, metAttributes] : folder.met) {
      const auto still = after->find(name);
      if (still == after->end()) continue;  // erased
      const std::string full = entryIn(path, name);
      const DWORD attributes = still->second;
      // A sub-folder the clean emptied is no item: what it still holds is.
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY_) && folders_.count(full)) continue;
      if (!kept.entry(path, DirEntry{name, attributes})) left.push_back(full);
    }
    notErased_.settle(folder.slot, std::move(left));
  }
  folders_.clear();
}

}  // namespace tv

// The items a clean found but could not erase, each named once, in the order
// they were met: a full file path, "HKCU\key\value" or a cache entry's URL, in
// the ANSI code page as the system calls took them.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace tv {

class NotErased {
 public:
  void add(const std::string& item) {
    if (seen_.insert(item).second) items_.push_back(item);
  }
  const std::vector<std::string>& items() const { return items_; }

 private:
  std::set<std::string> seen_;
  std::vector<std::string> items_;
};

}  // namespace tv

// The items a clean found but could not erase, each named once, in the order
// they were met: a full file path, "HKCU\key\value" or a cache entry's URL, in
// the ANSI code page as the system calls took them. An item whose fate is
// known only later (a file deleted and perhaps still there) keeps its place
// in the order until it is settled.
#pragma once
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace tv {

class NotErased {
 public:
  void add(const std::string& item) { settle(expect(item), true); }
  // A place for an item that may turn out not erased; settled later.
  std::size_t expect(const std::string& item) {
    slots_.push_back({item, false});
    return slots_.size() - 1;
  }
  void settle(std::size_t slot, bool notErased) { slots_.at(slot).notErased = notErased; }

  std::vector<std::string> items() const {
    std::vector<std::string> items;
    std::set<std::string> seen;
    for (const Slot& slot : slots_)
      if (slot.notErased && seen.insert(slot.item).second) items.push_back(slot.item);
    return items;
  }

 private:
  struct Slot {
    std::string item;
    bool notErased;
  };
  std::vector<Slot> slots_;
};

}  // namespace tv

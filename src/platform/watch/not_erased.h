// The items a clean found but could not erase, each named once, in the order
// they were met: a full file path, "HKCU\key\value" or a cache entry's URL, in
// the ANSI code page as the system calls took them. Each belongs to the
// section of the run it was met in (the command line numbers its option
// groups). The items of a folder are known only once the clean is over: the
// folder keeps its place in the order until then.
#pragma once
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace tv {

class NotErased {
 public:
  static constexpr int kNoSection = -1;

  struct Item {
    std::string text;
    int section = kNoSection;
    // Reported erased in the status list all the same: a list value's text
    // is written before its deletion is tried.
    bool listed = false;
  };

  // The section the items met from now on belong to.
  void beginSection(int section) { section_ = section; }
  int section() const { return section_; }

  void add(const std::string& item, bool listed = false) { settle(expect(), {item}, listed); }
  // A place for items known later, in the current section.
  std::size_t expect() {
    slots_.push_back({{}, section_, false});
    return slots_.size() - 1;
  }
  void settle(std::size_t slot, std::vector<std::string> items, bool listed = false) {
    slots_.at(slot).items = std::move(items);
    slots_.at(slot).listed = listed;
  }

  std::vector<Item> items() const {
    std::vector<Item> items;
    std::set<std::string> seen;
    for (const Slot& slot : slots_)
      for (const std::string& item : slot.items)
        if (seen.insert(item).second) items.push_back({item, slot.section, slot.listed});
    return items;
  }

 private:
  struct Slot {
    std::vector<std::string> items;
    int section;
    bool listed;
  };
  std::vector<Slot> slots_;
  int section_ = kNoSection;
};

}  // namespace tv

#include "platform/toolkit/list_box.h"

#include <utility>

#include "platform/toolkit/window.h"

namespace tv::tk {

// The search a sorted Windows list box makes: a binary search that stops at the
// first line comparing equal, so a new line goes in front of that one. With
// sort keys the lines compare by key, in the same order.
int ListBox::sortedPosition(const std::wstring& text, const std::string& key) const {
  const auto& compare = window()->compareText();
  const bool byKey = static_cast<bool>(window()->sortKey());
  int min = 0;
  int max = listCount() - 1;
  while (min <= max) {
    const int index = min + (max - min) / 2;
    const int result = byKey ? lines_.keyAt(static_cast<std::size_t>(index)).compare(key) : compare(item(index), text);
    if (result == 0) return index;
    if (result > 0)
      max = index - 1;
    else
      min = index + 1;
  }
  return min;
}

std::string ListBox::keyOf(const std::wstring& text) const {
  const auto& sortKey = window()->sortKey();
  return sorted_ && sortKey ? sortKey(text) : std::string();
}

int ListBox::addItem(std::wstring text) {
  std::string key = keyOf(text);
  const int index = sorted_ ? sortedPosition(text, key) : listCount();
  lines_.insert(static_cast<std::size_t>(index), std::move(text), std::move(key));
  if (listIndex_ >= index) ++listIndex_;
  itemsChanged();
  lineAdded(index);
  return index;
}

void ListBox::insertItem(int index, std::wstring text) {
  if (index < 0 || index > listCount()) index = listCount();
  std::string key = keyOf(text);
  lines_.insert(static_cast<std::size_t>(index), std::move(text), std::move(key));
  if (listIndex_ >= index) ++listIndex_;
  itemsChanged();
  lineAdded(index);
}

void ListBox::removeItem(int index) {
  if (index < 0 || index >= listCount()) return;
  lines_.erase(static_cast<std::size_t>(index));
  additionsLost();
  if (listIndex_ == index)
    listIndex_ = -1;
  else if (listIndex_ > index)
    --listIndex_;
  itemsChanged();
}

void ListBox::clear() {
  lines_.clear();
  listIndex_ = -1;
  additionsLost();
  itemsChanged();
}

void ListBox::setListIndex(int index) {
  if (index < 0 || index >= listCount()) index = -1;
  if (listIndex_ == index) return;
  listIndex_ = index;
  notify(Prop::Value);
}

void ListBox::lineAdded(int index) {
  if (following_ && additionsComplete_) {
    // Past this many, reading the whole list again costs less than the copies.
    constexpr std::size_t kAdditionsKept = 16384;
    if (additions_.size() < kAdditionsKept)
      additions_.push_back({index, item(index)});
    else
      additionsLost();
  }
  if (onLineAdded) onLineAdded(item(index));
}

void ListBox::additionsLost() {
  additionsComplete_ = false;
  additions_.clear();
  additions_.shrink_to_fit();
}

std::optional<std::vector<ListBox::Addition>> ListBox::takeAdditions() {
  const bool complete = additionsComplete_;
  additionsComplete_ = true;
  std::vector<Addition> taken = std::exchange(additions_, {});
  if (!following_ || !complete) return std::nullopt;
  return taken;
}

void ListBox::itemsChanged() {
  ++revision_;
  notify(Prop::Items);
}

}  // namespace tv::tk

#include "platform/toolkit/list_box.h"

#include <utility>

#include "platform/toolkit/window.h"

namespace tv::tk {

// The search a sorted Windows list box makes: a binary search that stops at the
// first line comparing equal, so a new line goes in front of that one.
int ListBox::sortedPosition(const std::wstring& text) const {
  if (const int place = placeAfterLastAdded(text); place >= 0) return place;
  const auto& compare = window()->compareText();
  std::wstring line;
  int min = 0;
  int max = listCount() - 1;
  while (min <= max) {
    const int index = min + (max - min) / 2;
    lines_.read(static_cast<std::size_t>(index), line);
    const int result = compare(line, text);
    if (result == 0) return index;
    if (result > 0)
      max = index - 1;
    else
      min = index + 1;
  }
  return min;
}

// Lines often come in their sorted order (a folder's files do), each right
// after the one before: two comparisons instead of a search. A line that sorts
// strictly between the two lines around that place compares equal to no line of
// a list in order, so the search would find that same place. -1 when it does not.
int ListBox::placeAfterLastAdded(const std::wstring& text) const {
  const int place = afterLastAdded_;
  if (!inOrder_ || place < 0 || place > listCount()) return -1;
  const auto& compare = window()->compareText();
  std::wstring line;
  if (place > 0) {
    lines_.read(static_cast<std::size_t>(place - 1), line);
    if (compare(line, text) >= 0) return -1;
  }
  if (place < listCount()) {
    lines_.read(static_cast<std::size_t>(place), line);
    if (compare(line, text) <= 0) return -1;
  }
  return place;
}

int ListBox::addItem(std::wstring text) {
  const int index = sorted_ ? sortedPosition(text) : listCount();
  lines_.insert(static_cast<std::size_t>(index), text);
  afterLastAdded_ = index + 1;
  if (listIndex_ >= index) ++listIndex_;
  itemsChanged();
  lineAdded(index, text);
  return index;
}

void ListBox::insertItem(int index, std::wstring text) {
  if (index < 0 || index > listCount()) index = listCount();
  lines_.insert(static_cast<std::size_t>(index), text);
  inOrder_ = false;
  afterLastAdded_ = index + 1;
  if (listIndex_ >= index) ++listIndex_;
  itemsChanged();
  lineAdded(index, text);
}

void ListBox::removeItem(int index) {
  if (index < 0 || index >= listCount()) return;
  lines_.erase(static_cast<std::size_t>(index));
  if (afterLastAdded_ > index) --afterLastAdded_;
  additionsLost();
  if (listIndex_ == index)
    listIndex_ = -1;
  else if (listIndex_ > index)
    --listIndex_;
  itemsChanged();
}

void ListBox::clear() {
  lines_.clear();
  inOrder_ = true;
  afterLastAdded_ = 0;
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

void ListBox::lineAdded(int index, const std::wstring& text) {
  if (following_ && additionsComplete_) {
    // Past this many, reading the whole list again costs less than the copies.
    constexpr std::size_t kAdditionsKept = 16384;
    if (additions_.size() < kAdditionsKept)
      additions_.push_back({index, text});
    else
      additionsLost();
  }
  if (onLineAdded) onLineAdded(text);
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

#include "platform/toolkit/list_box.h"

#include "platform/toolkit/window.h"

namespace tv::tk {

// The search a sorted Windows list box makes: a binary search that stops at the
// first line comparing equal, so a new line goes in front of that one.
int ListBox::sortedPosition(const std::wstring& text) const {
  const auto& compare = window()->compareText();
  int min = 0;
  int max = listCount() - 1;
  while (min <= max) {
    const int index = min + (max - min) / 2;
    const int result = compare(item(index), text);
    if (result == 0) return index;
    if (result > 0)
      max = index - 1;
    else
      min = index + 1;
  }
  return min;
}

int ListBox::addItem(std::wstring text) {
  const int index = sorted_ ? sortedPosition(text) : listCount();
  insertItem(index, std::move(text));
  return index;
}

void ListBox::insertItem(int index, std::wstring text) {
  if (index < 0 || index > listCount()) index = listCount();
  lines_.insert(static_cast<std::size_t>(index), std::move(text));
  if (listIndex_ >= index) ++listIndex_;
  itemsChanged();
}

void ListBox::removeItem(int index) {
  if (index < 0 || index >= listCount()) return;
  lines_.erase(static_cast<std::size_t>(index));
  if (listIndex_ == index)
    listIndex_ = -1;
  else if (listIndex_ > index)
    --listIndex_;
  itemsChanged();
}

void ListBox::clear() {
  lines_.clear();
  listIndex_ = -1;
  itemsChanged();
}

void ListBox::setListIndex(int index) {
  if (index < 0 || index >= listCount()) index = -1;
  if (listIndex_ == index) return;
  listIndex_ = index;
  notify(Prop::Value);
}

void ListBox::itemsChanged() {
  ++revision_;
  notify(Prop::Items);
}

}  // namespace tv::tk

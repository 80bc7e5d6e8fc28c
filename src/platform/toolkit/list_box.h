// A list box: sorted (each line goes to its place by the platform's
// case-insensitive comparison) or not (lines go where the program puts them).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/control.h"
#include "platform/toolkit/line_store.h"

namespace tv::tk {

class ListBox : public Control {
 public:
  ListBox(std::string name, Control* parent, Twips place, bool sorted)
      : ListBox(Kind::ListBox, std::move(name), parent, place, sorted) {}

  bool sorted() const { return sorted_; }
  // Adds a line: at its sorted place, or at the end of an unsorted list. Returns its index.
  int addItem(std::wstring text);
  // Puts a line at an index (0..count) whatever the style, as a list box does.
  void insertItem(int index, std::wstring text);
  void removeItem(int index);
  void clear();
  // Counts are plain ints: a list of more than 32,767 lines keeps every line.
  int listCount() const { return static_cast<int>(lines_.size()); }
  // A copy: the lines are kept packed, not as strings (see LineStore).
  std::wstring item(int index) const { return lines_.at(static_cast<std::size_t>(index)); }
  // Every line, in order.
  std::vector<std::wstring> items() const { return lines_.toVector(); }
  // The selected line, or -1. Out-of-range values select nothing.
  int listIndex() const { return listIndex_; }
  void setListIndex(int index);
  // Grows with every change of the lines, so a binding can tell whether it is in step.
  std::uint64_t revision() const { return revision_; }

  // Sees each line as it is added or inserted, in the order the program adds
  // them (a sorted list shows them in another).
  std::function<void(const std::wstring& line)> onLineAdded;

  // A line added since a binding last looked, with the index it went to.
  struct Addition {
    int index;
    std::wstring text;
  };
  // For a binding that shows the list as it grows: from now on the list keeps
  // what is added until takeAdditions() hands it over.
  void followAdditions() { following_ = true; }
  // The additions since the last call, in order: replayed on the lines the
  // binding had, they give the lines the list has now. Nothing when they
  // cannot (a line removed, the list cleared, or more added than is worth
  // keeping): then the binding reads the whole list again.
  std::optional<std::vector<Addition>> takeAdditions();

 protected:
  // For the lists that fill themselves (folder listings): a kind of their own.
  ListBox(Kind kind, std::string name, Control* parent, Twips place, bool sorted)
      : Control(kind, std::move(name), parent, place), sorted_(sorted) {}

 private:
  int sortedPosition(const std::wstring& text) const;
  int placeAfterLastAdded(const std::wstring& text) const;
  void itemsChanged();
  void lineAdded(int index, const std::wstring& text);
  void additionsLost();

  bool sorted_;
  LineStore lines_;
  // While a sorted list holds its lines in order (nothing put at a place by
  // the program since it was last empty), the place after the line added last
  // is tried first.
  bool inOrder_ = true;
  int afterLastAdded_ = 0;
  int listIndex_ = -1;
  std::uint64_t revision_ = 0;
  bool following_ = false;
  bool additionsComplete_ = true;
  std::vector<Addition> additions_;
};

}  // namespace tv::tk

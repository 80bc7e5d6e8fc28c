#include "platform/toolkit/line_store.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace tv::tk {

std::size_t LineStore::chunkOf(std::size_t index) const {
  // The last chunk whose first line is at or before `index`.
  auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
  return static_cast<std::size_t>(std::distance(starts_.begin(), after)) - 1;
}

const std::wstring& LineStore::at(std::size_t index) const {
  if (index >= size_) throw std::out_of_range("no line at this index");
  const std::size_t c = chunkOf(index);
  return chunks_[c][index - starts_[c]];
}

void LineStore::insert(std::size_t index, std::wstring line) {
  if (index > size_) throw std::out_of_range("no place at this index");
  if (chunks_.empty()) {
    chunks_.emplace_back();
    starts_.push_back(0);
  }
  const std::size_t c = chunkOf(index);
  auto& chunk = chunks_[c];
  chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(index - starts_[c]), std::move(line));
  ++size_;
  for (std::size_t later = c + 1; later < starts_.size(); ++later) ++starts_[later];

  if (chunk.size() > kChunkLimit) {
    // Split in halves so either side has room for the next insertions.
    const std::size_t half = chunk.size() / 2;
    std::vector<std::wstring> back(std::make_move_iterator(chunk.begin() + static_cast<std::ptrdiff_t>(half)),
                                   std::make_move_iterator(chunk.end()));
    chunk.resize(half);
    const std::size_t backStart = starts_[c] + half;
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c + 1), std::move(back));
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(c + 1), backStart);
  }
}

void LineStore::erase(std::size_t index) {
  if (index >= size_) throw std::out_of_range("no line at this index");
  const std::size_t c = chunkOf(index);
  auto& chunk = chunks_[c];
  chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(index - starts_[c]));
  --size_;
  for (std::size_t later = c + 1; later < starts_.size(); ++later) --starts_[later];
  if (chunk.empty() && chunks_.size() > 1) {
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(c));
  }
}

void LineStore::clear() {
  chunks_.clear();
  starts_.clear();
  size_ = 0;
}

std::vector<std::wstring> LineStore::toVector() const {
  std::vector<std::wstring> all;
  all.reserve(size_);
  forEach([&](const std::wstring& line) { all.push_back(line); });
  return all;
}

}  // namespace tv::tk

// The lines of a list box, in order. A clean run may add a hundred thousand
// lines, each at its sorted place, so lines live in chunks of bounded size: an
// insertion moves at most one chunk's lines, not the whole list's.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace tv::tk {

class LineStore {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::wstring& at(std::size_t index) const;
  // index 0..size()
  void insert(std::size_t index, std::wstring line);
  void erase(std::size_t index);
  void clear();
  std::vector<std::wstring> toVector() const;

  template <class F>
  void forEach(F&& visit) const {
    for (const auto& chunk : chunks_)
      for (const auto& line : chunk) visit(line);
  }

 private:
  static constexpr std::size_t kChunkLimit = 512;
  // The chunk holding `index` (for index == size(), the last chunk) and the
  // index of the chunk's first line.
  std::size_t chunkOf(std::size_t index) const;

  std::vector<std::vector<std::wstring>> chunks_;
  std::vector<std::size_t> starts_;  // index of each chunk's first line
  std::size_t size_ = 0;
};

}  // namespace tv::tk

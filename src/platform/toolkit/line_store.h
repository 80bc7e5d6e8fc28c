// The lines of a list box, in order. A clean run may add a hundred thousand
// lines, each at its sorted place, so lines live in chunks of bounded size: an
// insertion moves at most one chunk's lines, not the whole list's. A chunk
// keeps its lines' characters packed one after another, a line of nothing but
// characters below U+0100 (nearly every path and address) at one byte each,
// any other at full width (two bytes on Windows): a line costs its text and
// four bytes, not a heap block of its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tv::tk {

class LineStore {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::wstring at(std::size_t index) const;
  // Puts line `index` into `text` (whose storage is reused): for a caller
  // reading many lines one after another.
  void read(std::size_t index, std::wstring& text) const;
  // index 0..size()
  void insert(std::size_t index, const std::wstring& text);
  void erase(std::size_t index);
  void clear();
  std::vector<std::wstring> toVector() const;

 private:
  struct Chunk {
    std::vector<unsigned char> bytes;  // the lines' characters, in order
    // Where each line's bytes end; kWide marks a line kept at full width.
    std::vector<std::uint32_t> ends;
  };
  static constexpr std::uint32_t kWide = 0x80000000u;
  static constexpr std::size_t kChunkLimit = 256;        // lines
  static constexpr std::size_t kChunkBytes = 32 * 1024;  // split above this, when it holds two lines or more
  // The longest line. A chunk then never holds more than four such lines'
  // bytes (a split leaves at most half and one line), so ends stay below kWide.
  static constexpr std::size_t kLineBytes = std::size_t{1} << 28;

  // The chunk holding `index` (for index == size(), the last chunk).
  std::size_t chunkOf(std::size_t index) const;
  static std::size_t startOf(const Chunk& chunk, std::size_t line);
  static std::size_t endOf(const Chunk& chunk, std::size_t line) { return chunk.ends[line] & ~kWide; }
  static void decode(const Chunk& chunk, std::size_t line, std::wstring& text);
  void split(std::size_t c);

  std::vector<Chunk> chunks_;
  std::vector<std::size_t> starts_;  // index of each chunk's first line
  std::size_t size_ = 0;
};

}  // namespace tv::tk

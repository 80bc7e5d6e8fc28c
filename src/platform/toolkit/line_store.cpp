/*
 * Finds, adds and removes lines by index across a row of chunks. A binary search in starts_ gives
 * the chunk, and the chunk's ends give the bytes of the line. Insertion and removal shift the
 * bytes and ends of one chunk, then move the starts of the later chunks by one. An overfull chunk
 * is split, and an emptied one is dropped unless it is the only one. starts_, ends and size_ must
 * change together, or later lookups land on the wrong line.
 */
#include "platform/toolkit/line_store.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace tv::tk {

namespace {

// Room for `more` elements and an eighth beyond: a chunk full of lines wastes
// little, where vector::insert alone would double its storage.
template <class T>
void makeRoom(std::vector<T>& items, std::size_t more) {
  // 100 elements and 20 more need 120, and reserve 120 + 15 + 16 = 151.
  const std::size_t needed = items.size() + more;
  if (needed > items.capacity()) items.reserve(needed + needed / 8 + 16);
}

template <class T>
std::vector<T> copyOf(typename std::vector<T>::const_iterator first, typename std::vector<T>::const_iterator last) {
  std::vector<T> copy;
  // Reserved before assign, which keeps the larger storage: 128 elements get room for 160.
  copy.reserve(static_cast<std::size_t>(std::distance(first, last)) * 9 / 8 + 16);
  copy.assign(first, last);
  return copy;
}

bool oneByteEach(const std::wstring& text) {
  // The cast makes a negative wchar_t, where that type is signed, a large number and so wide.
  // Empty text counts as one byte each.
  return std::all_of(text.begin(), text.end(), [](wchar_t c) { return static_cast<std::uint32_t>(c) < 0x100; });
}

}  // namespace

std::size_t LineStore::chunkOf(std::size_t index) const {
  // The last chunk whose first line is at or before `index`.
  auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
  // Needs a chunk starting at 0, or the subtraction would wrap. With starts 0, 200, 350, index 199
  // gives chunk 0 and index 200 gives chunk 1.
  return static_cast<std::size_t>(std::distance(starts_.begin(), after)) - 1;
}

// Only ends are stored: a line starts where the one before it ends. So `line` may also be one past
// the last, the place of an appended line.
std::size_t LineStore::startOf(const Chunk& chunk, std::size_t line) { return line == 0 ? 0 : endOf(chunk, line - 1); }

void LineStore::decode(const Chunk& chunk, std::size_t line, std::wstring& text) {
  const std::size_t start = startOf(chunk, line);
  const std::size_t end = endOf(chunk, line);
  const unsigned char* bytes = chunk.bytes.data() + start;
  // Copied with memcpy, because a wide line may begin at an odd byte after narrow ones.
  if (chunk.ends[line] & kWide) {
    text.resize((end - start) / sizeof(wchar_t));
    if (!text.empty()) std::memcpy(text.data(), bytes, end - start);
  } else {
    // Each byte widens to one character; being unsigned, 0x80 to 0xFF keep their values.
    text.assign(bytes, bytes + (end - start));
  }
}

void LineStore::read(std::size_t index, std::wstring& text) const {
  // Also keeps an empty store, which may have no chunk, away from chunkOf.
  if (index >= size_) throw std::out_of_range("no line at this index");
  const std::size_t c = chunkOf(index);
  decode(chunks_[c], index - starts_[c], text);
}

std::wstring LineStore::at(std::size_t index) const {
  std::wstring text;
  read(index, text);
  return text;
}

void LineStore::insert(std::size_t index, const std::wstring& text) {
  if (index > size_) throw std::out_of_range("no place at this index");
  const bool wide = !oneByteEach(text);
  const std::size_t length = wide ? text.size() * sizeof(wchar_t) : text.size();
  // Refused before anything changes, so the store stays as it was.
  if (length > kLineBytes) throw std::length_error("line too long for a list");
  if (chunks_.empty()) {
    chunks_.emplace_back();
    starts_.push_back(0);
  }
  // An index on a chunk boundary goes to the front of the later chunk, not the end of the earlier
  // one.
  const std::size_t c = chunkOf(index);
  Chunk& chunk = chunks_[c];
  const std::size_t line = index - starts_[c];
  const std::size_t at = startOf(chunk, line);

  makeRoom(chunk.bytes, length);
  chunk.bytes.insert(chunk.bytes.begin() + static_cast<std::ptrdiff_t>(at), length, 0);
  // Taken after the insertion, which may have moved the storage.
  unsigned char* bytes = chunk.bytes.data() + at;
  if (wide)
    std::memcpy(bytes, text.data(), length);
  else
    std::transform(text.begin(), text.end(), bytes, [](wchar_t ch) { return static_cast<unsigned char>(ch); });
  // The lines after it end that much later (their marks stay: the bytes stay far below kWide).
  for (std::size_t later = line; later < chunk.ends.size(); ++later)
    chunk.ends[later] += static_cast<std::uint32_t>(length);
  makeRoom(chunk.ends, 1);
  chunk.ends.insert(chunk.ends.begin() + static_cast<std::ptrdiff_t>(line),
                    static_cast<std::uint32_t>(at + length) | (wide ? kWide : 0));

  ++size_;
  for (std::size_t later = c + 1; later < starts_.size(); ++later) ++starts_[later];
  // Comes last, as split may move the chunks and leave `chunk` dangling. A single line above the
  // byte limit stays whole.
  if (chunk.ends.size() > kChunkLimit || (chunk.ends.size() > 1 && chunk.bytes.size() > kChunkBytes)) split(c);
}

// In two at the line nearest half its bytes, one line at least on either side,
// so either has room for the next insertions.
void LineStore::split(std::size_t c) {
  Chunk& chunk = chunks_[c];
  const std::size_t lines = chunk.ends.size();
  // The number of lines for the front. Lines of 10000, 10000 and 20000 bytes have their middle at
  // 20000, so half goes from 1 to 2 and the cut falls at 20000.
  std::size_t half = 1;
  while (half < lines - 1 && endOf(chunk, half - 1) < chunk.bytes.size() / 2) ++half;
  const std::size_t cut = endOf(chunk, half - 1);

  Chunk front{copyOf<unsigned char>(chunk.bytes.begin(), chunk.bytes.begin() + static_cast<std::ptrdiff_t>(cut)),
              copyOf<std::uint32_t>(chunk.ends.begin(), chunk.ends.begin() + static_cast<std::ptrdiff_t>(half))};
  Chunk back{copyOf<unsigned char>(chunk.bytes.begin() + static_cast<std::ptrdiff_t>(cut), chunk.bytes.end()),
             copyOf<std::uint32_t>(chunk.ends.begin() + static_cast<std::ptrdiff_t>(half), chunk.ends.end())};
  // Each of these offsets is at least `cut`, so the subtraction borrows nothing from the mark.
  for (std::uint32_t& end : back.ends) end -= static_cast<std::uint32_t>(cut);  // the mark is above the offset

  const std::size_t backStart = starts_[c] + half;
  // Must precede the insertion into chunks_, which may move the chunk this reference names.
  chunk = std::move(front);
  chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c + 1), std::move(back));
  starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(c + 1), backStart);
}

void LineStore::erase(std::size_t index) {
  if (index >= size_) throw std::out_of_range("no line at this index");
  const std::size_t c = chunkOf(index);
  Chunk& chunk = chunks_[c];
  const std::size_t line = index - starts_[c];
  const std::size_t start = startOf(chunk, line);
  // Measured before the line's end is erased below.
  const std::size_t length = endOf(chunk, line) - start;
  chunk.bytes.erase(chunk.bytes.begin() + static_cast<std::ptrdiff_t>(start),
                    chunk.bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
  chunk.ends.erase(chunk.ends.begin() + static_cast<std::ptrdiff_t>(line));
  for (std::size_t later = line; later < chunk.ends.size(); ++later)
    chunk.ends[later] -= static_cast<std::uint32_t>(length);
  --size_;
  for (std::size_t later = c + 1; later < starts_.size(); ++later) --starts_[later];
  // The last chunk stays even when empty, with its start at 0, ready for the next insertion. If
  // the first of several goes, the next one's start has just dropped from 1 to 0, so the starts
  // still begin at 0.
  if (chunk.ends.empty() && chunks_.size() > 1) {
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
  // Walks the chunks directly, sparing a search for each line.
  for (const Chunk& chunk : chunks_)
    for (std::size_t line = 0; line < chunk.ends.size(); ++line) decode(chunk, line, all.emplace_back());
  return all;
}

}  // namespace tv::tk

#include "platform/standin/text_standin.h"

#include <algorithm>
#include <cstdint>

#include "platform/standin/text_sort_weights.h"

namespace tv {

namespace {

// What Windows-1252 bytes 0x80 to 0x9F stand for; the five the code page leaves
// undefined map to the C1 control of the same value, as in Windows' own table.
constexpr char16_t kBytes80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

char toAnsi(wchar_t c) {
  const auto code = static_cast<std::uint32_t>(c);
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  for (int i = 0; i < 32; ++i)
    if (kBytes80To9F[i] == code) return static_cast<char>(0x80 + i);
  return '?';
}

namespace sw = sort_weights;

std::uint32_t weightsOf(wchar_t c) { return sw::weightsOf(static_cast<char32_t>(c)); }
std::uint8_t scriptOf(std::uint32_t weights) { return static_cast<std::uint8_t>(weights >> 24); }
std::uint8_t diacriticOf(std::uint32_t weights) { return static_cast<std::uint8_t>(weights >> 8); }
std::uint8_t caseOf(std::uint32_t weights) { return static_cast<std::uint8_t>(weights); }
const std::uint32_t* expansionOf(std::uint32_t weights) { return sw::kExpansions[(weights >> 16) & 0xFF]; }

// A character outside the table sorts after all tabled ones (whose primary keys
// are script << 8 | primary), by code point.
std::uint32_t primaryKeyOf(std::uint32_t weights) {
  return scriptOf(weights) == sw::kOutside ? 0x10000 + (weights & 0xFFFFFF) : weights >> 16;
}

// The first level: the primary keys of a text in order. Unsortable characters,
// marks and the special characters (hyphen, apostrophe) give none; an expansion
// gives two.
class PrimaryReader {
 public:
  PrimaryReader(const wchar_t* begin, const wchar_t* end) : at_(begin), end_(end) {}

  bool next(std::uint32_t& key) {
    if (pending_ != 0) {
      key = pending_;
      pending_ = 0;
      return true;
    }
    while (at_ != end_) {
      const std::uint32_t weights = weightsOf(*at_++);
      switch (scriptOf(weights)) {
        case sw::kUnsortable:
        case sw::kNonspaceMark:
        case sw::kSpecial: continue;
        case sw::kExpansion:
          key = primaryKeyOf(expansionOf(weights)[0]);
          pending_ = primaryKeyOf(expansionOf(weights)[1]);
          return true;
        default: key = primaryKeyOf(weights); return true;
      }
    }
    return false;
  }

 private:
  const wchar_t* at_;
  const wchar_t* end_;
  std::uint32_t pending_ = 0;  // the second key of an expansion (never 0)
};

// Compares what two readers give, in order: the first difference decides, and
// a text that runs out first goes first.
template <typename Reader>
int compareReadings(Reader a, Reader b) {
  for (;;) {
    std::uint32_t valueA = 0, valueB = 0;
    const bool hasA = a.next(valueA);
    const bool hasB = b.next(valueB);
    if (!hasA || !hasB) return hasA == hasB ? 0 : (hasA ? 1 : -1);
    if (valueA != valueB) return valueA < valueB ? -1 : 1;
  }
}

// The second or third level: one weight per primary key. On the diacritic level
// a mark raises the weight before it (byte arithmetic, as Windows does) or, before
// any, starts a weight of its own; on the case level marks count for nothing.
class LevelReader {
 public:
  enum Level { kDiacritic, kCase };

  LevelReader(Level level, const wchar_t* begin, const wchar_t* end) : level_(level), at_(begin), end_(end) {}

  bool next(std::uint8_t& weight) {
    if (hasPending_) {
      hasPending_ = false;
      weight = takeMarks(pending_);
      return true;
    }
    while (at_ != end_) {
      const std::uint32_t weights = weightsOf(*at_++);
      switch (scriptOf(weights)) {
        case sw::kUnsortable:
        case sw::kSpecial: continue;
        case sw::kNonspaceMark:
          if (level_ == kCase) continue;
          weight = takeMarks(diacriticOf(weights));
          return true;
        case sw::kExpansion:
          // The marks after an expansion belong to its second character.
          weight = levelOf(expansionOf(weights)[0]);
          pending_ = levelOf(expansionOf(weights)[1]);
          hasPending_ = true;
          return true;
        case sw::kOutside: weight = takeMarks(2); return true;
        default: weight = takeMarks(levelOf(weights)); return true;
      }
    }
    return false;
  }

  // How many weights count: trailing weights of 2 or less are dropped.
  std::size_t significantLength() const {
    LevelReader copy = *this;
    std::size_t count = 0, significant = 0;
    std::uint8_t weight = 0;
    while (copy.next(weight))
      if (++count, weight > 2) significant = count;
    return significant;
  }

 private:
  std::uint8_t levelOf(std::uint32_t weights) const {
    return level_ == kDiacritic ? diacriticOf(weights) : caseOf(weights);
  }

  // Adds the marks that follow (skipping what counts at no level here).
  std::uint8_t takeMarks(std::uint8_t weight) {
    for (; at_ != end_; ++at_) {
      const std::uint32_t weights = weightsOf(*at_);
      const std::uint8_t script = scriptOf(weights);
      if (script == sw::kNonspaceMark) {
        if (level_ == kDiacritic) weight = static_cast<std::uint8_t>(weight + diacriticOf(weights));
      } else if (script != sw::kUnsortable && script != sw::kSpecial) {
        break;
      }
    }
    return weight;
  }

  Level level_;
  const wchar_t* at_;
  const wchar_t* end_;
  std::uint8_t pending_ = 0;
  bool hasPending_ = false;
};

int compareLevel(LevelReader::Level level, const wchar_t* a, const wchar_t* aEnd, const wchar_t* b,
                 const wchar_t* bEnd) {
  LevelReader readerA(level, a, aEnd), readerB(level, b, bEnd);
  const std::size_t lengthA = readerA.significantLength();
  const std::size_t lengthB = readerB.significantLength();
  for (std::size_t i = 0; i < std::min(lengthA, lengthB); ++i) {
    std::uint8_t weightA = 0, weightB = 0;
    readerA.next(weightA);
    readerB.next(weightB);
    if (weightA != weightB) return weightA < weightB ? -1 : 1;
  }
  return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

// The last level: for each special character, in order, a 32-bit value whose
// bytes are those Windows compares: the 16-bit two's complement of minus one
// minus the number of primary keys before it, its weight, and its diacritic byte.
class SpecialReader {
 public:
  SpecialReader(const wchar_t* begin, const wchar_t* end) : at_(begin), end_(end) {}

  bool next(std::uint32_t& value) {
    while (at_ != end_) {
      const std::uint32_t weights = weightsOf(*at_++);
      switch (scriptOf(weights)) {
        case sw::kUnsortable:
        case sw::kNonspaceMark: continue;
        case sw::kExpansion: primaryCount_ += 2; continue;
        case sw::kSpecial: {
          const auto position = static_cast<std::uint16_t>(0xFFFF - primaryCount_);
          value = std::uint32_t{position} << 16 | (weights & 0xFFFF00) >> 8;
          return true;
        }
        default: ++primaryCount_; continue;
      }
    }
    return false;
  }

 private:
  const wchar_t* at_;
  const wchar_t* end_;
  std::uint32_t primaryCount_ = 0;
};

}  // namespace

std::string StandinText::ToAnsi(const std::wstring& text) {
  std::string bytes(text.size(), '\0');
  std::transform(text.begin(), text.end(), bytes.begin(), toAnsi);
  return bytes;
}

std::wstring StandinText::FromAnsi(const std::string& bytes) {
  std::wstring text(bytes.size(), L'\0');
  std::transform(bytes.begin(), bytes.end(), text.begin(), [](char byte) {
    const auto code = static_cast<unsigned char>(byte);
    return static_cast<wchar_t>(code >= 0x80 && code < 0xA0 ? kBytes80To9F[code - 0x80] : code);
  });
  return text;
}

int StandinText::CompareIgnoreCase(const std::wstring& a, const std::wstring& b) {
  const wchar_t* const aBegin = a.data();
  const wchar_t* const bBegin = b.data();
  const wchar_t* const aEnd = aBegin + a.size();
  const wchar_t* const bEnd = bBegin + b.size();

  // Each character's primary keys stand on their own, so a common beginning
  // cannot decide the first level: start after it.
  const auto [aDiffer, bDiffer] = std::mismatch(aBegin, aEnd, bBegin, bEnd);
  if (aDiffer == aEnd && bDiffer == bEnd) return 0;
  if (const int result = compareReadings(PrimaryReader(aDiffer, aEnd), PrimaryReader(bDiffer, bEnd)); result != 0)
    return result;

  // Texts equal at the first level (rare: case or accents, hyphens) are read
  // again from the start, where marks and positions depend on what went before.
  if (const int result = compareLevel(LevelReader::kDiacritic, aBegin, aEnd, bBegin, bEnd); result != 0) return result;
  if (const int result = compareLevel(LevelReader::kCase, aBegin, aEnd, bBegin, bEnd); result != 0) return result;
  return compareReadings(SpecialReader(aBegin, aEnd), SpecialReader(bBegin, bEnd));
}

}  // namespace tv

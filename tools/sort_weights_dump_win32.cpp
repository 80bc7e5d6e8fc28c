// Prints src/platform/standin/text_sort_weights.cpp: the sort weights that this
// system's CompareStringW(NORM_IGNORECASE) gives each character the stand-in
// compares exactly. Run it in a fresh English (United States) Wine prefix and
// redirect its output to that file when the covered ranges change (see
// tools/README.md).
//
// Each character c is read from the sort key of "a" + c
// (LCMapStringW(LCMAP_SORTKEY | NORM_IGNORECASE)): the leading "a" tells a
// non-spacing mark (it raises the "a"'s diacritic weight) from a character that
// sorts as nothing. The key holds the primary weights (script, weight per
// unit), the diacritic and case weights (trailing 2s dropped), and the special
// weights of the characters that only count at the last level (hyphen,
// apostrophe, control characters).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Range {
  unsigned first;
  unsigned end;
};
constexpr Range kRanges[] = {{0x0000, 0x0500}, {0x2000, 0x2150}};

struct Key {
  std::vector<BYTE> primary, diacritic, caseWeights, special;
};

Key sortKey(const std::wstring& text) {
  BYTE buffer[256];
  const int size = LCMapStringW(GetUserDefaultLCID(), LCMAP_SORTKEY | NORM_IGNORECASE, text.c_str(),
                                static_cast<int>(text.size()), reinterpret_cast<LPWSTR>(buffer), sizeof buffer);
  Key key;
  int at = 0;
  // Primary weights come in pairs; a mark inside an expansion has the pair 01 00,
  // which is no separator (a separator is followed by a weight of 2 or more, or by 01).
  while (at + 1 < size && (buffer[at] != 1 || buffer[at + 1] == 0)) {
    key.primary.push_back(buffer[at++]);
    key.primary.push_back(buffer[at++]);
  }
  ++at;
  for (auto* part : {&key.diacritic, &key.caseWeights}) {
    while (at < size && buffer[at] != 1) part->push_back(buffer[at++]);
    ++at;
  }
  ++at;  // the end of the (empty) extra weights
  while (at < size && buffer[at] != 0) key.special.push_back(buffer[at++]);
  return key;
}

BYTE weightAt(const std::vector<BYTE>& weights, size_t index) { return index < weights.size() ? weights[index] : 2; }

unsigned pack(unsigned script, unsigned primary, unsigned diacritic, unsigned caseWeight) {
  return script << 24 | primary << 16 | diacritic << 8 | caseWeight;
}

void printBlock(const char* name, const std::vector<unsigned>& weights, unsigned first) {
  std::printf("const std::uint32_t %s[%s] = {\n", name, first == 0 ? "kFirstBlockEnd" : "kSecondBlockSize");
  for (size_t i = 0; i < weights.size(); ++i) {
    std::printf("%s0x%08x,", i % 8 == 0 ? "    " : " ", weights[i]);
    if (i % 8 == 7) std::printf(i % 64 == 7 ? "  // U+%04X\n" : "\n", static_cast<unsigned>(first + i - 7));
  }
  std::printf("};\n\n");
}

}  // namespace

int main() {
  std::vector<unsigned> expansions;
  std::vector<unsigned> blocks[2];
  for (int block = 0; block < 2; ++block) {
    const Range& range = kRanges[block];
    for (unsigned c = range.first; c < range.end; ++c) {
      const Key key = sortKey(std::wstring{L'a', static_cast<wchar_t>(c)});
      // The units after the leading "a"; a mark inside an expansion shows as a
      // unit of script 1 here, but a comparison adds it to the unit before it.
      std::vector<unsigned> units;
      for (size_t unit = 1; unit < key.primary.size() / 2; ++unit) {
        const unsigned script = key.primary[2 * unit], primary = key.primary[2 * unit + 1];
        const unsigned diacritic = weightAt(key.diacritic, unit), caseWeight = weightAt(key.caseWeights, unit);
        if (script == 1 && !units.empty())
          units.back() += (diacritic & 0xff) << 8;
        else
          units.push_back(pack(script, primary, diacritic, caseWeight));
      }
      unsigned packed = 0;
      if (units.empty() && !key.special.empty()) {
        packed = pack(6, key.special[2], key.special[3], 0);
      } else if (units.empty()) {
        // A mark adds to the "a"'s diacritic weight of 2.
        const BYTE raised = weightAt(key.diacritic, 0);
        if (raised > 2) packed = pack(1, 0, raised - 2, 0);
      } else if (units.size() == 1) {
        packed = units[0];
      } else if (units.size() == 2) {
        packed = pack(2, static_cast<unsigned>(expansions.size() / 2), 0, 0);
        expansions.insert(expansions.end(), units.begin(), units.end());
      } else {
        std::fprintf(stderr, "U+%04X: %zu primary weights, not tabled\n", c, units.size());
      }
      blocks[block].push_back(packed);
    }
  }
  std::printf("// The weights of Wine's default sort (locale %04lx), as\n", GetUserDefaultLCID());
  std::printf("// tools/sort_weights_dump_win32.cpp prints them; see text_sort_weights.h.\n");
  std::printf("#include \"platform/standin/text_sort_weights.h\"\n\nnamespace tv::sort_weights {\n\n");
  printBlock("kFirstBlock", blocks[0], kRanges[0].first);
  printBlock("kSecondBlock", blocks[1], kRanges[1].first);
  std::printf("const std::uint32_t kExpansions[][2] = {\n");
  for (size_t i = 0; i < expansions.size(); i += 2)
    std::printf("    {0x%08x, 0x%08x},\n", expansions[i], expansions[i + 1]);
  std::printf("};\n\n}  // namespace tv::sort_weights\n");
  return 0;
}

// The chunked line store must behave exactly like one plain vector, across
// chunk splits and merges, whatever characters its lines hold.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/toolkit/line_store.h"

namespace tv::tk {
namespace {

// Lines of every kind the store keeps apart: one byte a character (ASCII,
// accented Latin), more (other scripts), empty, with a NUL inside, and long
// enough that a few of them split a chunk by its bytes.
std::wstring lineFor(int step) {
  const std::wstring number = std::to_wstring(step);
  switch (step % 8) {
    case 0: return L"";
    case 1: return L"caf\u00E9 \u00FF" + number;
    case 2: return L"\u4E2D " + number + L" \u0416";
    case 3: return std::wstring(3000 + step % 100, L'x') + number;
    case 4: return std::wstring(L"a\0b", 3) + number;
    case 5: return std::wstring(2000, L'\u0100') + number;
    default: return L"line " + number;
  }
}

TEST(LineStoreTest, MatchesAPlainVectorUnderRandomInsertsAndErases) {
  std::mt19937 random(7);
  LineStore store;
  std::vector<std::wstring> reference;
  std::wstring scratch;
  for (int step = 0; step < 6000; ++step) {
    // Grow for half the run, then erase until empty, so chunks split and empty out.
    if (step >= 3000 && reference.empty()) break;
    const bool grow = step < 3000 ? (reference.empty() || random() % 4 != 0) : false;
    if (grow) {
      const std::size_t at = random() % (reference.size() + 1);
      const std::wstring line = lineFor(step);
      store.insert(at, line);
      reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(at), line);
    } else {
      const std::size_t at = random() % reference.size();
      store.erase(at);
      reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(at));
    }
    ASSERT_EQ(store.size(), reference.size()) << "step " << step;
    if (!reference.empty()) {
      // Read into a string that held another line: its storage is reused.
      const std::size_t at = random() % reference.size();
      store.read(at, scratch);
      ASSERT_EQ(scratch, reference[at]) << "step " << step << ", line " << at;
    }
    if (step % 997 == 0) {
      ASSERT_EQ(store.toVector(), reference) << "step " << step;
    }
  }
  EXPECT_TRUE(store.empty());
  for (int i = 0; i < 1200; ++i) {
    store.insert(store.size() / 2, std::to_wstring(i));
    reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(reference.size() / 2), std::to_wstring(i));
  }
  EXPECT_EQ(store.toVector(), reference) << "usable again after emptying";
  for (std::size_t i = 0; i < reference.size(); i += 37) EXPECT_EQ(store.at(i), reference[i]);
  EXPECT_THROW(store.at(reference.size()), std::out_of_range);
  store.clear();
  EXPECT_TRUE(store.empty());
  store.insert(0, L"again");
  EXPECT_EQ(store.at(0), L"again");
}

}  // namespace
}  // namespace tv::tk

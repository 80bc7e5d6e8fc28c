// The stand-in's text: the comparison a sorted list box makes under Wine and
// the Windows-1252 code page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/standin/text_standin.h"
#include "platform/toolkit/window.h"
#include "text_compare_cases.h"

namespace tv {
namespace {

using text_cases::codesOf;
using text_cases::signOf;

// The lines a sorted list box model shows after adding each one as the program
// does (add, then select the last line).
std::vector<std::wstring> shownBySortedList(Text& text, const std::vector<std::wstring>& lines) {
  tk::Window window{"Form1", {0, 0, 9630, 6930}, [&text](const std::wstring& a, const std::wstring& b) {
                      return text.CompareIgnoreCase(a, b);
                    }};
  auto& list = window.add<tk::ListBox>(window, "List1", tk::Twips{}, true);
  for (const std::wstring& line : lines) {
    list.addItem(line);
    list.setListIndex(list.listCount() - 1);
  }
  return list.items();
}

struct StandinTextTest : ::testing::Test {
  StandinText text;
};

TEST_F(StandinTextTest, ComparesLikeWindowsBothWays) {
  for (const auto& c : text_cases::kCompareCases) {
    SCOPED_TRACE(codesOf(c.a) + " vs " + codesOf(c.b));
    EXPECT_EQ(signOf(text.CompareIgnoreCase(c.a, c.b)), c.sign);
    EXPECT_EQ(signOf(text.CompareIgnoreCase(c.b, c.a)), -c.sign);
  }
}

TEST_F(StandinTextTest, SortedListShowsTheLinesInWindowsOrder) {
  for (const auto& c : text_cases::orderCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shownBySortedList(text, c.added), c.shown);
  }
}

// A binary search over the list is only right if the comparison is a total
// preorder: every text equal to itself, a against b the reverse of b against a,
// and once sorted, no text above one it sorts after.
TEST_F(StandinTextTest, ComparisonIsAConsistentOrder) {
  std::vector<std::wstring> texts = text_cases::trickyTexts(400, 7);
  for (const std::wstring& a : texts) {
    ASSERT_EQ(text.CompareIgnoreCase(a, a), 0) << codesOf(a);
  }
  std::stable_sort(texts.begin(), texts.end(),
                   [this](const std::wstring& a, const std::wstring& b) { return text.CompareIgnoreCase(a, b) < 0; });
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const int forward = signOf(text.CompareIgnoreCase(texts[i], texts[j]));
      ASSERT_LE(forward, 0) << codesOf(texts[i]) << " sorted above " << codesOf(texts[j]);
      ASSERT_EQ(signOf(text.CompareIgnoreCase(texts[j], texts[i])), -forward)
          << codesOf(texts[i]) << " vs " << codesOf(texts[j]);
    }
  }
}

// Each level decides only when the ones before it are equal: a difference at the
// first level wins over any accent, case, hyphen or mark.
TEST_F(StandinTextTest, LaterLevelsNeverOutweighAnEarlierOne) {
  const std::wstring decorations[] = {L"", L"-", L"'", L"\u0301", L"\u00AD", L"\u0001"};
  for (const std::wstring& before : decorations) {
    for (const std::wstring& after : decorations) {
      const std::wstring a = L"\u00C9" + before + L"tude";  // accent, capital
      const std::wstring b = L"etude" + after + L"s";       // plain, longer
      SCOPED_TRACE(codesOf(a) + " vs " + codesOf(b));
      EXPECT_LT(text.CompareIgnoreCase(a, b), 0);
      EXPECT_GT(text.CompareIgnoreCase(b, a), 0);
    }
  }
}

TEST_F(StandinTextTest, ConvertsToAndFromWindows1252) {
  for (const auto& c : text_cases::kAnsiCases) {
    SCOPED_TRACE(codesOf(c.text));
    EXPECT_EQ(text.ToAnsi(c.text), c.bytes);
    if (c.roundTrip) {
      EXPECT_EQ(text.FromAnsi(c.bytes), c.text);
    }
  }
}

// Every byte stands for a character of its own and comes back unchanged, so a
// name read from the system can be handed back to it.
TEST_F(StandinTextTest, EveryByteRoundTrips) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  const std::wstring wide = text.FromAnsi(all);
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(text.ToAnsi(wide), all);
}

}  // namespace
}  // namespace tv

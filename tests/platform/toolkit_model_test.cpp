// The window model's event rules, which the window logic relies on.
#include <gtest/gtest.h>

#include <cwchar>
#include <cwctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/headless_binding.h"
#include "platform/toolkit/hit_test.h"
#include "platform/toolkit/window.h"

namespace tv::tk {
namespace {

int plainIgnoreCase(const std::wstring& a, const std::wstring& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const auto x = std::towlower(a[i]), y = std::towlower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

struct ModelTest : ::testing::Test {
  Window window{"Form1", {0, 0, 9630, 6930}, plainIgnoreCase};
};

TEST_F(ModelTest, CheckBoxRunsItsHandlerOnEveryChangeButNotOnTheSameValue) {
  auto& box = window.add<CheckBox>(window, "chHis", Twips{0, 0, 100, 100});
  std::vector<int> seen;
  box.onClick = [&] { seen.push_back(box.value()); };
  box.setValue(1);  // from the program
  box.setValue(1);  // no change: no handler
  box.userClick();  // from the user
  box.userClick();
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
}

TEST_F(ModelTest, SortedListPlacesEachLineAndKeepsTheSelectionOnItsLine) {
  auto& list = window.add<ListBox>(window, "List1", Twips{}, true);
  for (const wchar_t* line : {L"b", L"D", L"a", L"c"}) list.addItem(line);
  EXPECT_EQ(list.items(), (std::vector<std::wstring>{L"a", L"b", L"c", L"D"}));
  list.setListIndex(1);  // "b"
  EXPECT_EQ(list.addItem(L"A0"), 1);
  EXPECT_EQ(list.item(list.listIndex()), L"b");
  list.removeItem(0);
  EXPECT_EQ(list.item(list.listIndex()), L"b");
  list.setListIndex(99);
  EXPECT_EQ(list.listIndex(), -1);
  list.clear();
  EXPECT_EQ(list.listCount(), 0);
}

TEST_F(ModelTest, EqualLinesGoInFrontOfTheOneTheSearchMeets) {
  auto& list = window.add<ListBox>(window, "List1", Twips{}, true);
  list.addItem(L"x");
  list.addItem(L"X");  // equal but for case: goes in front of "x", as a Windows list box puts it
  EXPECT_EQ(list.items(), (std::vector<std::wstring>{L"X", L"x"}));
}

// The list as a sorted Windows list box fills it: each line where a plain
// binary search over all the lines puts it, the search stopping at the first
// line that compares equal; and a line put at a place wherever it is put.
struct ReferenceList {
  std::vector<std::wstring> lines;
  int add(const std::wstring& text) {
    int min = 0, max = static_cast<int>(lines.size()) - 1;
    while (min <= max) {
      const int index = min + (max - min) / 2;
      const int result = plainIgnoreCase(lines[static_cast<std::size_t>(index)], text);
      if (result == 0) {
        min = index;
        break;
      }
      if (result > 0)
        max = index - 1;
      else
        min = index + 1;
    }
    lines.insert(lines.begin() + min, text);
    return min;
  }
};

// The list first tries the place after the line added last; wherever that
// place is taken, it must be the one the search gives. Lines coming in order,
// in reverse, with copies and lines equal but for case (which the search puts
// in front of the equal line it meets), across many chunks of the list, and
// after a line put at a place has left the list out of order.
TEST_F(ModelTest, SortedListPutsEachLineWhereTheListBoxSearchPutsIt) {
  auto numbered = [](int i) {
    wchar_t name[16];
    std::swprintf(name, 16, L"line %05d", i);
    return std::wstring(name);
  };
  struct Step {
    std::wstring added;
    int placedAt = -1;  // >= 0: put at this place (insertItem) instead of added
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  std::vector<Case> cases = {
      {"copies and case", {{L"a"}, {L"b"}, {L"B"}, {L"b"}, {L"c"}, {L"C"}, {L"c"}, {L"d"}, {L"b"}, {L"e"}}},
      {"equal to the line before", {{L"x"}, {L"X"}, {L"x"}, {L"x"}}},
      {"out of order after a placed line", {{L"a"}, {L"c"}, {L"z"}, {L"d", 3}, {L"e"}, {L"f"}, {L"b"}}},
      {"in order again once cleared", {{L"b"}, {L"a", 0}, {L"", -2}, {L"a"}, {L"b"}, {L"c"}}},
  };
  Case ascending{"in order, each line twice in two cases, across chunks", {}};
  Case descending{"in reverse, across chunks", {}};
  for (int i = 0; i < 1500; ++i) {
    ascending.steps.push_back({numbered(i)});
    if (i % 3 == 0) ascending.steps.push_back({L"LINE" + numbered(i).substr(4)});
    descending.steps.push_back({numbered(1500 - i)});
  }
  cases.push_back(ascending);
  cases.push_back(descending);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& list = window.add<ListBox>(window, "List1", Twips{}, true);
    ReferenceList reference;
    for (std::size_t step = 0; step < c.steps.size(); ++step) {
      const Step& s = c.steps[step];
      if (s.placedAt == -2) {
        list.clear();
        reference.lines.clear();
      } else if (s.placedAt >= 0) {
        list.insertItem(s.placedAt, s.added);
        reference.lines.insert(reference.lines.begin() + s.placedAt, s.added);
      } else {
        ASSERT_EQ(list.addItem(s.added), reference.add(s.added)) << "step " << step;
      }
    }
    EXPECT_EQ(list.items(), reference.lines);
  }
}

// What the command line prints: the lines in the order they come, not the
// order the sorted list keeps them in.
TEST_F(ModelTest, AListTellsEachLineAsItIsAddedWhereverItLands) {
  auto& list = window.add<ListBox>(window, "List1", Twips{}, true);
  std::vector<std::wstring> seen;
  list.onLineAdded = [&](const std::wstring& line) { seen.push_back(line); };
  for (const wchar_t* line : {L"b", L"D", L"a"}) list.addItem(line);
  list.insertItem(0, L"z");
  list.removeItem(0);
  list.clear();
  list.addItem(L"c");
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"b", L"D", L"a", L"z", L"c"}));
}

// What a binding does with the additions: insert each at its index into the
// lines it had. The result must be the list's lines, however they came.
std::vector<std::wstring> replayed(std::vector<std::wstring> lines, const std::vector<ListBox::Addition>& additions) {
  for (const ListBox::Addition& added : additions) lines.insert(lines.begin() + added.index, added.text);
  return lines;
}

TEST_F(ModelTest, AdditionsReplayedOnTheLinesABindingHadGiveTheLinesNow) {
  auto& list = window.add<ListBox>(window, "List1", Twips{}, true);
  EXPECT_FALSE(list.takeAdditions().has_value()) << "nothing is kept for a list no binding follows";
  list.followAdditions();
  std::vector<std::wstring> shown = list.items();
  ASSERT_TRUE(list.takeAdditions());
  // Rounds of lines that land before, between and after the ones shown, and an insertion at a place.
  for (const std::vector<const wchar_t*>& round :
       std::vector<std::vector<const wchar_t*>>{{L"m", L"c", L"x", L"a"}, {L"b", L"z", L"n", L"A"}, {}}) {
    for (const wchar_t* line : round) list.addItem(line);
    list.insertItem(1, L"placed");
    const auto additions = list.takeAdditions();
    ASSERT_TRUE(additions);
    shown = replayed(shown, *additions);
    EXPECT_EQ(shown, list.items());
  }
}

TEST_F(ModelTest, AfterARemovalAClearOrTooManyLinesTheWholeListIsReadAgain) {
  auto& list = window.add<ListBox>(window, "List1", Twips{}, true);
  list.followAdditions();
  const std::vector<std::function<void()>> changes = {
      [&] { list.removeItem(0); },
      [&] { list.clear(); },
      [&] {
        for (int i = 0; i < 20000; ++i) list.addItem(L"-->line " + std::to_wstring(i));
      },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    list.addItem(L"a");
    changes[i]();
    EXPECT_FALSE(list.takeAdditions().has_value());
    // From then on the additions count again.
    list.addItem(L"b");
    const auto additions = list.takeAdditions();
    ASSERT_TRUE(additions);
    ASSERT_EQ(additions->size(), 1u);
    EXPECT_EQ(additions->front().text, L"b");
  }
}

TEST_F(ModelTest, UnsortedListAddsAtTheEndAndInsertsAtAPosition) {
  auto& list = window.add<ListBox>(window, "List2", Twips{}, false);
  list.addItem(L"b");
  list.addItem(L"a");
  list.insertItem(1, L"Removed");
  list.insertItem(-5, L"end");  // an index outside the list appends
  EXPECT_EQ(list.items(), (std::vector<std::wstring>{L"b", L"Removed", L"a", L"end"}));
}

TEST_F(ModelTest, ListCountsPastTheSixteenBitLimit) {
  auto& list = window.add<ListBox>(window, "List1", Twips{}, false);
  for (int i = 0; i < 40000; ++i) list.addItem(L"-->x");
  list.setListIndex(list.listCount() - 1);
  EXPECT_EQ(list.listCount(), 40000);
  EXPECT_EQ(list.listIndex(), 39999);
}

TEST_F(ModelTest, HitTestPrefersWindowedControlsAndSkipsHiddenOnes) {
  auto& page = window.add<PictureBox>(window, "Page", Twips{100, 100, 1000, 1000});
  auto& label = window.add<Label>(window, "Label", Twips{0, 0, 500, 500});
  auto& panel = window.add<PictureBox>(page, "Panel", Twips{0, 0, 200, 200});
  int x = 0, y = 0;
  EXPECT_EQ(&hitTest(window, 150, 150, &x, &y), &panel) << "a page's child is above a label of the window";
  EXPECT_EQ(x, 50);
  EXPECT_EQ(&hitTest(window, 50, 50, &x, &y), &label);
  EXPECT_EQ(&hitTest(window, 2000, 50, &x, &y), &window);
  page.setVisible(false);
  EXPECT_EQ(&hitTest(window, 150, 150, &x, &y), &label);
  // A border shape over the whole window lets the mouse through to what is under it.
  window.add<Shape>(window, "Border", Twips{0, 0, 9630, 6930});
  EXPECT_EQ(&hitTest(window, 50, 50, &x, &y), &label);
  EXPECT_EQ(&hitTest(window, 2000, 50, &x, &y), &window);
}

TEST_F(ModelTest, HeadlessClicksReachOnlyShownAndEnabledControls) {
  HeadlessBinding screen(window);
  auto& page = window.add<PictureBox>(window, "Page", Twips{0, 0, 100, 100});
  auto& button = window.add<CommandButton>(page, "Command2", Twips{});
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  screen.click(button);
  button.setEnabled(false);
  screen.click(button);
  button.setEnabled(true);
  page.setVisible(false);
  screen.click(button);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ModelTest, APumpRunsOnlyTheEventsAlreadyWaiting) {
  HeadlessBinding screen(window);
  std::vector<int> order;
  screen.post([&] {
    order.push_back(1);
    screen.post([&] { order.push_back(3); });
  });
  screen.post([&] { order.push_back(2); });
  window.doEvents();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  window.doEvents();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace tv::tk

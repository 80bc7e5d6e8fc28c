// Text conversion and comparison by the system, against a real sorted list box,
// and the stand-in's comparison against the system's.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../platform/text_compare_cases.h"
#include "platform/standin/text_sort_weights.h"
#include "platform/standin/text_standin.h"
#include "platform/toolkit/window.h"
#include "platform/win32/text_win32.h"

namespace tv {
namespace {

using text_cases::codesOf;
using text_cases::signOf;

std::vector<std::wstring> shownBySortedListModel(Text& text, const std::vector<std::wstring>& lines) {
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

// A real sorted list box, filled the way the program fills its status list.
std::vector<std::wstring> shownBySortedListBox(const std::vector<std::wstring>& lines) {
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_SORT | LBS_HASSTRINGS, 0, 0, 300, 200, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  EXPECT_NE(list, nullptr);
  if (list == nullptr) return {};
  for (const std::wstring& line : lines) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageW(list, LB_SETCURSEL, SendMessageW(list, LB_GETCOUNT, 0, 0) - 1, 0);
  }
  std::vector<std::wstring> shown;
  const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring line(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), L'\0');
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
    shown.push_back(line);
  }
  DestroyWindow(list);
  return shown;
}

struct Win32TextTest : ::testing::Test {
  Win32Text text;
  StandinText standin;
};

TEST_F(Win32TextTest, ComparesAsTheCasesSayBothWays) {
  for (const auto& c : text_cases::kCompareCases) {
    SCOPED_TRACE(codesOf(c.a) + " vs " + codesOf(c.b));
    EXPECT_EQ(signOf(text.CompareIgnoreCase(c.a, c.b)), c.sign);
    EXPECT_EQ(signOf(text.CompareIgnoreCase(c.b, c.a)), -c.sign);
  }
}

// Texts mostly in the system's order, as a folder's files come: the list model
// then mostly finds each place next to the line added last. Some come twice,
// once in the other case, and some out of order.
std::vector<std::wstring> mostlyInOrder(Text& text, std::vector<std::wstring> texts) {
  std::stable_sort(texts.begin(), texts.end(),
                   [&text](const std::wstring& a, const std::wstring& b) { return text.CompareIgnoreCase(a, b) < 0; });
  std::vector<std::wstring> added;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    added.push_back(texts[i]);
    if (i % 4 == 0) {
      std::wstring otherCase = texts[i];
      for (wchar_t& c : otherCase)
        if ((c | 0x20) >= L'a' && (c | 0x20) <= L'z') c ^= 0x20;
      added.push_back(otherCase);
    }
    if (i % 9 == 0) added.push_back(texts[i / 2]);
  }
  return added;
}

// The list model with the system's comparison, the list model with the
// stand-in's, and a real sorted list box show the same lines in the same order,
// down to lines equal but for case.
TEST_F(Win32TextTest, SortedListModelShowsWhatARealListBoxShows) {
  std::vector<text_cases::OrderCase> cases = text_cases::orderCases();
  cases.push_back({"tricky texts", text_cases::trickyTexts(300, 11), {}});
  cases.push_back({"tricky texts mostly in order", mostlyInOrder(text, text_cases::trickyTexts(300, 13)), {}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::wstring> real = shownBySortedListBox(c.added);
    if (!c.shown.empty()) {
      EXPECT_EQ(real, c.shown);
    }
    EXPECT_EQ(shownBySortedListModel(text, c.added), real);
    EXPECT_EQ(shownBySortedListModel(standin, c.added), real);
  }
}

// The stand-in agrees with the system on every pair of neighbours once the
// texts are sorted by the system; with the stand-in's own order consistent
// (its native tests), it then agrees on every pair. The texts: each tabled
// character alone and after an "e" (where a mark raises the accent), and
// texts that differ in every level.
TEST_F(Win32TextTest, StandinComparesLikeTheSystem) {
  std::vector<std::wstring> texts = text_cases::trickyTexts(1500, 5);
  auto addBlock = [&texts](char32_t first, char32_t end) {
    for (char32_t c = first; c < end; ++c) {
      texts.push_back(std::wstring(1, static_cast<wchar_t>(c)));
      texts.push_back(L"e" + std::wstring(1, static_cast<wchar_t>(c)) + L"b");
    }
  };
  addBlock(0, sort_weights::kFirstBlockEnd);
  addBlock(sort_weights::kSecondBlockStart, sort_weights::kSecondBlockStart + sort_weights::kSecondBlockSize);
  std::stable_sort(texts.begin(), texts.end(),
                   [this](const std::wstring& a, const std::wstring& b) { return text.CompareIgnoreCase(a, b) < 0; });
  int disagreements = 0;
  for (size_t i = 0; i + 1 < texts.size() && disagreements < 20; ++i) {
    for (const auto& [a, b] : {std::pair{texts[i], texts[i + 1]}, std::pair{texts[i + 1], texts[i]}}) {
      const int expected = signOf(text.CompareIgnoreCase(a, b));
      const int actual = signOf(standin.CompareIgnoreCase(a, b));
      if (expected != actual) {
        ++disagreements;
        ADD_FAILURE() << codesOf(a) << " vs " << codesOf(b) << ": system " << expected << ", stand-in " << actual;
      }
    }
  }
}

TEST_F(Win32TextTest, ConvertsToAndFromTheAnsiCodePage) {
  if (GetACP() != 1252) GTEST_SKIP() << "the cases are for code page 1252; this system has " << GetACP();
  for (const auto& c : text_cases::kAnsiCases) {
    SCOPED_TRACE(codesOf(c.text));
    EXPECT_EQ(text.ToAnsi(c.text), c.bytes);
    EXPECT_EQ(standin.ToAnsi(c.text), c.bytes);
    if (c.roundTrip) {
      EXPECT_EQ(text.FromAnsi(c.bytes), c.text);
    }
  }
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(standin.FromAnsi(all), text.FromAnsi(all));
  EXPECT_EQ(text.ToAnsi(text.FromAnsi(all)), all);
}

}  // namespace
}  // namespace tv

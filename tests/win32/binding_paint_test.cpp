// What a container paints: its colour, its labels, images, shapes and lines,
// back to front, only the shown ones; and model changes that repaint.
#include "tests/win32/binding_fixture.h"
#include "tests/win32/snapshot.h"

#include <commctrl.h>

#include <cstdint>

namespace tv {
namespace {

constexpr RECT kLabelArea{10, 40, 110, 60};

TEST_F(BindingTest, PanelPaintsItsShownWindowlessControls) {
  HWND panel = named("picPanel");
  {
    Snapshot shot(panel);
    EXPECT_EQ(shot.at(200, 130), tk::kWhite);  // the panel's own colour
    EXPECT_EQ(shot.at(0, 0), tk::kBlack);      // the shape's outline
    EXPECT_EQ(shot.at(299, 139), tk::kBlack);
    EXPECT_EQ(shot.at(105, 55), kMagenta);                  // lblLink's background, in front of lblUnder
    EXPECT_EQ(shot.count({10, 110, 111, 111}, kRed), 101);  // the line, both ends included
    const tk::Color shield = shot.at(20, 74);               // upper middle of the green shield image
    EXPECT_GT(GetGValue(shield), GetRValue(shield));
    EXPECT_GT(GetGValue(shield), GetBValue(shield));
    EXPECT_EQ(shot.at(10, 70), tk::kWhite);  // the image's corner lets the panel show
  }
  lblLink.setVisible(false);
  image.setVisible(false);
  {
    Snapshot shot(panel);
    EXPECT_EQ(shot.count(kLabelArea, kMagenta), 0);
    EXPECT_EQ(shot.at(105, 55), tk::kWhite);  // lblUnder is transparent
    EXPECT_EQ(shot.at(20, 74), tk::kWhite);
  }
}

TEST_F(BindingTest, LabelTextTakesItsColourAndFont) {
  HWND panel = named("picPanel");
  constexpr tk::Color kText = tk::rgb(0, 0, 200);
  lblLink.setForeColor(kText);
  lblLink.setBackColor(tk::kWhite);
  EXPECT_GT(Snapshot(panel).count(kLabelArea, kText), 0);
  // Text is smoothed, so its ink is what differs from the background.
  const int normalInk = Snapshot(panel).countOther(kLabelArea, tk::kWhite);
  lblLink.setBold(true);
  EXPECT_GT(Snapshot(panel).countOther(kLabelArea, tk::kWhite), normalInk);
  lblLink.setForeColor(kRed);
  EXPECT_EQ(Snapshot(panel).count(kLabelArea, kText), 0);
  EXPECT_GT(Snapshot(panel).count(kLabelArea, kRed), 0);
}

TEST_F(BindingTest, WindowSurfacePaintsItsColourAndLabels) {
  lblTop.setCaption(L"Top");
  lblTop.setForeColor(tk::kWhite);
  Snapshot shot(top());
  EXPECT_EQ(shot.at(390, 290), kBlue);
  EXPECT_GT(shot.count({200, 20, 280, 40}, tk::kWhite), 0);
}

// A change of a windowless control asks its container to repaint that spot.
TEST_F(BindingTest, ChangesInvalidateWhatTheyChange) {
  binding.show();  // a hidden window collects no update region
  HWND panel = named("picPanel");
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"fore colour", [this] { lblLink.setForeColor(kRed); }},
      {"back colour", [this] { lblLink.setBackColor(kGreen); }},
      {"caption", [this] { lblLink.setCaption(L"Other"); }},
      {"underline", [this] { lblLink.setUnderline(true); }},
      {"hidden", [this] { lblLink.setVisible(false); }},
      {"picture", [this] { image.setArt(tk::Art::ShieldRed); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    ValidateRect(panel, nullptr);
    c.change();
    RECT dirty{};
    ASSERT_TRUE(GetUpdateRect(panel, &dirty, FALSE));
  }
  ValidateRect(panel, nullptr);
  lblTop.setForeColor(kRed);  // a label of another container
  EXPECT_FALSE(GetUpdateRect(panel, nullptr, FALSE));
}

HWND toolTipOf(HWND owner) {
  struct Search {
    HWND owner;
    HWND found;
  } search{owner, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (GetWindow(hwnd, GW_OWNER) != s->owner || _wcsicmp(className(hwnd).c_str(), TOOLTIPS_CLASSW) != 0)
          return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Tooltips: a windowed control is its own tool, a label a rectangle of its
// container that goes while the label is hidden.
TEST_F(BindingTest, ToolTipsFollowTheModel) {
  HWND tips = toolTipOf(top());
  ASSERT_NE(tips, nullptr);
  const auto count = [&] { return SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0); };
  EXPECT_EQ(count(), 0);

  cmdGo.setToolTip(L"Start");
  lblLink.setToolTip(L"Open");
  EXPECT_EQ(count(), 2);

  wchar_t text[80] = {};
  TTTOOLINFOW info{};
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.hwnd = top();
  info.uId = reinterpret_cast<UINT_PTR>(named("cmdGo"));
  info.lpszText = text;
  SendMessageW(tips, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(text, L"Start");

  TTTOOLINFOW label{};
  label.cbSize = TTTOOLINFOW_V2_SIZE;
  bool found = false;
  for (int i = 0; i < count() && !found; ++i) {
    SendMessageW(tips, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&label));
    found = (label.uFlags & TTF_IDISHWND) == 0;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(label.hwnd, named("picPanel"));
  EXPECT_TRUE(EqualRect(&label.rect, &kLabelArea));

  lblLink.setVisible(false);
  EXPECT_EQ(count(), 1);
  lblLink.setVisible(true);
  EXPECT_EQ(count(), 2);
  cmdGo.setToolTip(L"");
  EXPECT_EQ(count(), 1);
}

}  // namespace
}  // namespace tv

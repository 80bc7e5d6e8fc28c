// Only a left-button press on the window's own background drags the window.
#include "tests/app/form1_fixture.h"

namespace tv {
namespace {

using DragTest = Form1Fixture;

TEST_F(DragTest, LeftButtonOnTheBackgroundDragsWhateverTheShiftKeys) {
  form.load();
  for (int shift : {0, 1, 2, 4, 7}) {
    SCOPED_TRACE(shift);
    user32.calls.clear();
    screen.mouseDown(9300, 3000, 1, shift);  // the blue margin right of the Home page
    const std::vector<User32Call> expected = {{"ReleaseCapture"}, {"SendMessageA", window.hWnd(), 0xA1, 2, 0}};
    EXPECT_EQ(user32.calls, expected);
  }
}

TEST_F(DragTest, OtherButtonsAndPressesOnControlsDoNothing) {
  form.load();
  const struct {
    const char* where;
    int x, y, button;
  } cases[] = {
      {"right button on the background", 9300, 1000, 2},
      {"middle button on the background", 9300, 1000, 4},
      {"Update Now label", 7700, 1000, 1},
      {"a tab frame", 500, 730, 1},
      {"the Home page", 600, 1400, 1},
      {"a banner", 100, 100, 1},
      {"the bottom band", 100, 6800, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    user32.calls.clear();
    screen.mouseDown(c.x, c.y, c.button);
    EXPECT_TRUE(user32.calls.empty());
  }
}

}  // namespace
}  // namespace tv

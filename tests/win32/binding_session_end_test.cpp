// Logging off or shutting Windows down closes the window as its close box
// does: the unload handling runs once, when the end is certain.
#include "tests/win32/binding_fixture.h"

namespace tv {
namespace {

struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

constexpr Message kQuery{WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF};
constexpr Message kEnds{WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF};
constexpr Message kCancelled{WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF};
constexpr Message kShutdown{WM_ENDSESSION, TRUE, 0};

TEST(SessionEnd, TheWindowUnloadsOnceWhenTheSessionEnds) {
  const struct {
    const char* what;
    std::vector<Message> messages;
    bool nestedEnd;  // the log-off message arrives again while the unload handling runs
    int unloads;
  } cases[] = {
      {"asked only", {kQuery}, false, 0},
      {"asked, then the end cancelled", {kQuery, kCancelled}, false, 0},
      {"log off", {kQuery, kEnds}, false, 1},
      {"shut down", {kQuery, kShutdown}, false, 1},
      {"the end arrives again during the shutdown", {kQuery, kEnds}, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BoundWindow bound;
    Win32Binding binding(bound.window, GetModuleHandleW(nullptr));
    HWND hwnd = binding.hwnd();
    int unloads = 0;
    bound.window.onUnload = [&] {
      ++unloads;
      if (c.nestedEnd) SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
      binding.unload();  // what the program's own unload of its open windows does
    };
    for (const Message& m : c.messages) {
      const LRESULT result = SendMessageW(hwnd, m.message, m.wParam, m.lParam);
      if (m.message == WM_QUERYENDSESSION) {
        EXPECT_EQ(result, TRUE) << "the end is never refused";
      }
    }
    EXPECT_EQ(unloads, c.unloads);
    EXPECT_EQ(IsWindow(hwnd) != FALSE, c.unloads == 0);
  }
}

}  // namespace
}  // namespace tv

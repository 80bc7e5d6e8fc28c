// The windows the binding creates, as another program sees them, and the model
// and the windows kept in step.
#include <algorithm>

#include "tests/win32/binding_fixture.h"
// after windows.h, which it needs
#include <commctrl.h>
#include "tests/win32/debug_output_capture.h"

namespace tv {
namespace {

// What a window still carried of its names when its WM_NCDESTROY came back
// from the binding.
struct NamesAtDestruction {
  // Counts the destroyed windows that were looked at, so an empty list of leftover names can be
  // told from a check that did not run.
  int windows = 0;
  std::vector<std::wstring> left;
};

// The message goes down the chain first and the names are read afterwards, so what is seen is the
// state the binding leaves behind. The data argument points at the test's own record, which must
// outlive the watched windows.
LRESULT CALLBACK watchDestruction(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
  const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
  if (message != WM_NCDESTROY) return result;
  auto* seen = reinterpret_cast<NamesAtDestruction*>(data);
  ++seen->windows;
  EnumPropsExW(
      hwnd,
      [](HWND, LPWSTR name, HANDLE, ULONG_PTR param) -> BOOL {
        // A property may be named by an atom instead of a string. The name is then a small number
        // and not a pointer, and building a wstring from it would read a bad address. The rfind
        // from position 0 is a prefix test.
        if (!IS_INTRESOURCE(name) && std::wstring(name).rfind(L"tolvane:", 0) == 0)
          reinterpret_cast<NamesAtDestruction*>(param)->left.push_back(name);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(seen));
  // WM_NCDESTROY is the last message a window gets, so the subclass has to come off here.
  RemoveWindowSubclass(hwnd, &watchDestruction, id);
  return result;
}

TEST_F(BindingTest, TopLevelWindowIsFixedSizeCentredNamedAndShownOnlyWhenAsked) {
  ASSERT_NE(top(), nullptr);
  EXPECT_EQ(windowText(top()), L"Binding test");
  EXPECT_NE(GetPropW(top(), L"tolvane:TestForm"), nullptr);
  EXPECT_EQ(hwndOf(window), top());

  const LONG style = GetWindowLongW(top(), GWL_STYLE);
  // Each style is compared with its whole mask because WS_CAPTION is two bits; a test for non-zero
  // would pass with one of them.
  for (LONG bit : {WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX}) EXPECT_EQ(style & bit, bit) << std::hex << bit;
  for (LONG bit : {WS_MAXIMIZEBOX, WS_THICKFRAME, WS_CHILD}) EXPECT_EQ(style & bit, 0) << std::hex << bit;

  RECT client;
  GetClientRect(top(), &client);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 300);
  RECT frame, work;
  GetWindowRect(top(), &frame);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The sum of two opposite edges is twice the centre, so a difference of 1 is half a pixel of
  // rounding. A frame 406 wide in a work area from 0 to 1025 sits at 309 to 715: the sum is 1024
  // against 1025.
  EXPECT_LE(std::abs((frame.left + frame.right) - (work.left + work.right)), 1);
  EXPECT_LE(std::abs((frame.top + frame.bottom) - (work.top + work.bottom)), 1);

  EXPECT_FALSE(IsWindowVisible(top()));
  binding.show();
  EXPECT_TRUE(IsWindowVisible(top()));
}

// What the windowed controls look like from outside: class, style, ID, place
// in pixels inside the right parent, visibility.
TEST_F(BindingTest, EveryWindowedControlHasItsOwnNamedChildWindow) {
  // Finds a control's position in the window's list by address. Child window IDs are 100 plus that
  // position, so the third control has ID 102.
  const auto index = [this](const tk::Control& c) {
    const auto& all = window.controls();
    return static_cast<int>(std::find_if(all.begin(), all.end(), [&](const auto& p) { return p.get() == &c; }) -
                            all.begin());
  };
  // Only the bits in styleMask are compared. A bit in the mask but not in style must be absent:
  // lstHidden has to lack LBS_SORT, while lstStatus has to carry it.
  const struct {
    tk::Control* control;
    const wchar_t* windowClass;
    LONG styleMask;
    LONG style;
    RECT place;
    bool visible;
  } cases[] = {
      {&cmdGo, L"Button", BS_TYPEMASK | WS_TABSTOP, BS_PUSHBUTTON | WS_TABSTOP, {300, 20, 380, 50}, true},
      {&picFront, Win32Binding::kPanelClass, WS_CLIPCHILDREN, WS_CLIPCHILDREN, {20, 20, 120, 120}, true},
      {&picPanel, Win32Binding::kPanelClass, WS_CLIPCHILDREN, WS_CLIPCHILDREN, {20, 140, 320, 280}, true},
      {&chkOption, L"Button", BS_TYPEMASK | WS_TABSTOP, BS_CHECKBOX | WS_TABSTOP, {10, 10, 130, 30}, true},
      // (The list drops WS_VSCROLL from its style while it has no scroll bar to show.)
      {&lstStatus,
       L"ListBox",
       LBS_HASSTRINGS | LBS_NOTIFY | LBS_SORT | WS_BORDER,
       LBS_HASSTRINGS | LBS_NOTIFY | LBS_SORT | WS_BORDER,
       {140, 10, 290, 110},
       true},
      {&lstHidden, L"ListBox", LBS_HASSTRINGS | LBS_SORT, LBS_HASSTRINGS, {140, 110, 290, 130}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control->name());
    HWND hwnd = named(c.control->fullName());
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(hwnd, hwndOf(*c.control));
    EXPECT_EQ(_wcsicmp(className(hwnd).c_str(), c.windowClass), 0) << className(hwnd).c_str();
    EXPECT_EQ(GetWindowLongW(hwnd, GWL_STYLE) & c.styleMask, c.style);
    EXPECT_EQ(GetDlgCtrlID(hwnd), 100 + index(*c.control));
    EXPECT_EQ(GetParent(hwnd), hwndOf(*c.control->parent()));
    const RECT place = placeInParent(hwnd);
    EXPECT_EQ(place.left, c.place.left);
    EXPECT_EQ(place.top, c.place.top);
    EXPECT_EQ(place.right, c.place.right);
    EXPECT_EQ(place.bottom, c.place.bottom);
    // Reads the window's own style bit, since IsWindowVisible also asks the parents and the top
    // window is still hidden here.
    EXPECT_EQ((GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0, c.visible);
  }
}

TEST_F(BindingTest, WindowlessControlsHaveNoWindow) {
  for (const tk::Control* c : std::initializer_list<const tk::Control*>{&lblTop, &lblLink, &image, &shpEdge}) {
    SCOPED_TRACE(c->fullName());
    EXPECT_EQ(binding.handleOf(*c), 0u);
    EXPECT_EQ(named(c->fullName()), nullptr);
  }
  EXPECT_EQ(image.fullName(), "imgSMP(3)");
}

// The children() order (front first) is the windows' z-order in each container,
// and the front window is the one the mouse finds where two overlap.
TEST_F(BindingTest, StackingOrderFollowsTheModel) {
  for (const tk::Control* container :
       {static_cast<const tk::Control*>(&window), static_cast<const tk::Control*>(&picPanel)}) {
    SCOPED_TRACE(container->name());
    std::vector<HWND> expected;
    // Windowless children have no handle to compare, so they are left out and the rest must keep
    // their relative order.
    for (const tk::Control* child : container->children())
      if (!tk::isWindowless(child->kind())) expected.push_back(hwndOf(*child));
    std::vector<HWND> actual;
    // GW_CHILD gives the child at the top of the z-order and GW_HWNDNEXT the one behind it, so
    // this list also runs front first.
    for (HWND h = GetWindow(hwndOf(*container), GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT))
      actual.push_back(h);
    EXPECT_EQ(actual, expected);
  }
  const POINT overlap{80, 80};  // inside both picFront and picBack
  EXPECT_EQ(ChildWindowFromPointEx(top(), overlap, CWP_SKIPINVISIBLE), hwndOf(picFront));
  picFront.setVisible(false);
  EXPECT_EQ(ChildWindowFromPointEx(top(), overlap, CWP_SKIPINVISIBLE), hwndOf(picBack));
}

TEST_F(BindingTest, ClickingTheCheckBoxTogglesTheModelAndRunsItsHandler) {
  HWND box = named("chkOption");
  SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(chkOption.value(), 1);
  // The box has the style BS_CHECKBOX, which does not tick itself when clicked. The mark seen here
  // must therefore have been set from the model's value.
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(chkOption.value(), 0);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(log, (std::vector<std::string>{"chkOption 1", "chkOption 0"}));

  // The program's own setting shows too, and a disabled box takes no click.
  chkOption.setValue(1);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  chkOption.setEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(box));
}

TEST_F(BindingTest, ButtonPressRunsItsClickHandler) {
  int presses = 0;
  cmdGo.onClick = [&] { ++presses; };
  SendMessageW(named("cmdGo"), BM_CLICK, 0, 0);
  EXPECT_EQ(presses, 1);
}

TEST_F(BindingTest, ModelChangesReachTheWindows) {
  cmdGo.setCaption(L"Stop");
  EXPECT_EQ(windowText(named("cmdGo")), L"Stop");
  window.setCaption(L"Renamed");
  EXPECT_EQ(windowText(top()), L"Renamed");

  cmdGo.setEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(named("cmdGo")));
  cmdGo.setEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(named("cmdGo")));

  picPanel.setVisible(false);
  EXPECT_EQ(GetWindowLongW(named("picPanel"), GWL_STYLE) & WS_VISIBLE, 0);
  picPanel.setVisible(true);
  EXPECT_NE(GetWindowLongW(named("picPanel"), GWL_STYLE) & WS_VISIBLE, 0);

  // The model's place is left, top, width and height at 15 units to the pixel: 1500 and 750 give
  // 100 and 50, and a size of 3000 by 450 is 200 by 30, so the right edge is 300 and the bottom
  // 80.
  picBack.setPlace({1500, 750, 3000, 450});
  const RECT place = placeInParent(named("picBack"));
  EXPECT_EQ(place.left, 100);
  EXPECT_EQ(place.top, 50);
  EXPECT_EQ(place.right, 300);
  EXPECT_EQ(place.bottom, 80);

  lstStatus.addItem(L"one");
  lstStatus.setListIndex(0);
  // List changes are held back until events are pumped, so the LISTBOX is asked only after this
  // call.
  window.doEvents();
  EXPECT_EQ(SendMessageW(named("lstStatus"), LB_GETCURSEL, 0, 0), 0);
  lstStatus.setListIndex(-1);
  window.doEvents();
  // LB_ERR is -1, the LISTBOX's answer when no line is selected, which matches the model's index
  // of -1.
  EXPECT_EQ(SendMessageW(named("lstStatus"), LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(BindingTest, PumpEventsHandlesWhatIsWaitingAndLeavesTheQuit) {
  // The click is posted, not sent, so it waits in the queue and the model stays unchanged until
  // the pump runs.
  PostMessageW(named("chkOption"), BM_CLICK, 0, 0);
  EXPECT_EQ(chkOption.value(), 0);
  window.doEvents();
  EXPECT_EQ(chkOption.value(), 1);

  PostQuitMessage(7);
  window.doEvents();
  MSG message;
  // The quit must still be there for the outer message loop. PM_REMOVE also takes it off the
  // thread, so that it cannot end a later test's loop.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 7u);
}

// Controls the mouse cannot reach (the window's "Close" lies outside it) are
// reached with Tab, in stacking order, and pressed with the space bar.
TEST_F(BindingTest, TabMovesTheFocusAndSpacePresses) {
  binding.show();
  SetForegroundWindow(top());
  SetFocus(named("cmdGo"));
  ASSERT_EQ(GetFocus(), named("cmdGo"));
  // The keys are posted so that they pass through the pump, as typed ones do. The key-up value
  // 0xC0000001 is a repeat count of 1 with the two top bits set, meaning the key was down and is
  // being released.
  const auto key = [&](HWND to, WPARAM vk) {
    PostMessageW(to, WM_KEYDOWN, vk, 1);
    PostMessageW(to, WM_KEYUP, vk, 0xC0000001);
    window.doEvents();
  };
  key(named("cmdGo"), VK_TAB);
  EXPECT_EQ(GetFocus(), named("chkOption"));  // the next tab stop, inside picPanel
  key(named("chkOption"), VK_SPACE);
  EXPECT_EQ(chkOption.value(), 1);
  key(named("chkOption"), VK_TAB);
  EXPECT_EQ(GetFocus(), named("lstStatus"));  // the hidden list is passed over
}

// The close box, Alt+F4 and the system menu all send WM_CLOSE.
TEST_F(BindingTest, ClosingRunsTheUnloadHandlingOnceAndDestroysTheWindow) {
  int unloads = 0;
  window.onUnload = [&] {
    ++unloads;
    binding.unload();  // what the program's own unload of its open windows does
  };
  // The handle is saved first because the binding answers 0 for the window once it is closed.
  HWND hwnd = top();
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(unloads, 1);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(binding.handleOf(window), 0u);
  EXPECT_EQ(binding.handleOf(cmdGo), 0u);
  // The model lives on; changes to it go nowhere.
  cmdGo.setCaption(L"After");
  lstStatus.addItem(L"late");
  window.doEvents();
}

// The check box is clicked after the failure to show that later events still reach their handlers.
// The capture is set up first so that it is listening when the exception is reported.
TEST_F(BindingTest, AnExceptionInAHandlerStaysInsideTheWindowProcedure) {
  DebugOutputCapture capture;
  cmdGo.onClick = [] { throw std::runtime_error("failure"); };
  SendMessageW(named("cmdGo"), BM_CLICK, 0, 0);
  SendMessageW(named("chkOption"), BM_CLICK, 0, 0);
  EXPECT_EQ(chkOption.value(), 1);
  EXPECT_TRUE(capture.anyContains(L"Tolvane: exception caught in an event handler: failure"))
      << "told to a debugger, though not to the user";
}

TEST_F(BindingTest, EveryWindowTakesItsNameOffAsItIsDestroyed) {
  std::vector<HWND> namedWindows{top()};
  EnumChildWindows(
      top(),
      [](HWND hwnd, LPARAM param) -> BOOL {
        // The inner callback returns FALSE at the first name with the prefix, which stops the
        // search and becomes the result. A window without properties gives -1, which is not FALSE,
        // so it is not counted.
        const bool hasName = EnumPropsExW(
                                 hwnd,
                                 [](HWND, LPWSTR name, HANDLE, ULONG_PTR) -> BOOL {
                                   return IS_INTRESOURCE(name) || std::wstring(name).rfind(L"tolvane:", 0) != 0;
                                 },
                                 0) == FALSE;
        if (hasName) reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&namedWindows));
  ASSERT_EQ(namedWindows.size(), 8u) << "the window, cmdGo, three pictures, the check box and two lists";

  NamesAtDestruction seen;
  // The newest subclass is called first, so the watcher wraps the handling already in place and
  // can look once that has returned.
  for (HWND hwnd : namedWindows)
    ASSERT_TRUE(SetWindowSubclass(hwnd, &watchDestruction, 1, reinterpret_cast<DWORD_PTR>(&seen)));
  // Destruction is synchronous and takes the child windows along, so all eight have reported by
  // the time this returns.
  DestroyWindow(top());
  EXPECT_EQ(seen.windows, 8);
  EXPECT_EQ(seen.left, std::vector<std::wstring>{});
}

}  // namespace
}  // namespace tv

// The running program as Win32AppHost reports it, and closing its windows.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/app_host_win32.h"
#include "tests/win32/binding_fixture.h"

namespace tv {
namespace {

// Checks how a program path splits into folder and base name, what Win32AppHost reports about the
// running test program, and how it unloads a window. The last two tests share a fixture whose
// unload handler calls back into the same host, so a close by message and an unload by call both
// go through that nested path.
TEST(Win32AppHost, FolderAndNameOfAProgramPath) {
  const struct {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* name;
  } cases[] = {
      {L"C:\\Program Files\\Tolvane\\tolvane.exe", L"C:\\Program Files\\Tolvane", L"tolvane"},
      {L"C:\\tolvane.exe", L"C:\\", L"tolvane"},  // a drive's root keeps its backslash
      {L"D:\\x.y\\setup.v2.EXE", L"D:\\x.y", L"setup.v2"},
      {L"C:\\tools\\tolvane", L"C:\\tools", L"tolvane"},
      {L"\\\\server\\share\\tolvane.exe", L"\\\\server\\share", L"tolvane"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
    EXPECT_EQ(folderOfPath(c.path), c.folder);
    EXPECT_EQ(baseNameOfPath(c.path), c.name);
  }
}

TEST(Win32AppHost, DescribesTheRunningProgramFile) {
  Win32AppHost app;
  wchar_t raw[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, raw, MAX_PATH);
  wchar_t longForm[MAX_PATH] = {};
  // The module path can come in short 8.3 form, so it is expanded first: the host is expected to
  // report the long form.
  ASSERT_GT(GetLongPathNameW(raw, longForm, MAX_PATH), 0u);

  EXPECT_EQ(app.modulePath(), longForm);
  EXPECT_EQ(app.exeName(), L"tolvane_win32_tests");
  EXPECT_EQ(app.path() + L"\\" + app.exeName() + L".exe", app.modulePath());
  EXPECT_EQ(app.title(), L"Tolvane");
}

struct AppHostTest : BindingTest {
  Win32AppHost app;
  int unloads = 0;
  AppHostTest() {
    app.addForm(window);
    // The program's own shutdown: unload every open window, the last first.
    window.onUnload = [this] {
      ++unloads;
      for (int n = app.formCount(); n > 0; --n) {
        app.unload(*app.form(n - 1));
        // A count still at n means the window stayed open, and the loop stops: with two windows,
        // if the second stays, the first is not tried.
        if (app.formCount() == n) break;
      }
    };
  }
};

TEST_F(AppHostTest, ClosingTheWindowUnloadsItOnce) {
  ASSERT_EQ(app.formCount(), 1);
  EXPECT_EQ(app.form(0), &window);
  HWND hwnd = top();
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  // The handler unloads this same window again, so a count of one shows that the nested call does
  // not run it a second time.
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(app.formCount(), 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(AppHostTest, UnloadFromTheProgramRunsTheHandlingAndDestroysTheWindow) {
  HWND hwnd = top();
  app.unload(window);
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(app.formCount(), 0);
  EXPECT_EQ(app.form(0), nullptr);
  EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
}  // namespace tv

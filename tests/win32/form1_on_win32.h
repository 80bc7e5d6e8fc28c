// The program's own window on the real binding, with the stand-in registry and
// recorded user32 and shell calls.
#pragma once
#include <gtest/gtest.h>

#include "app/form1.h"
#include "tests/app/standin_platform.h"
#include "platform/standin/recording_user32.h"
#include "tests/win32/binding_fixture.h"

namespace tv {

struct Form1OnWin32 : ::testing::Test, StandinPlatformOf<Win32Text> {
  Form1 form{platform};
  tk::Window& window = form.window();
  Win32Binding binding{window, GetModuleHandleW(nullptr)};

  Form1OnWin32() { app.open(window); }
  ~Form1OnWin32() override { ReleaseCapture(); }
  HWND hwnd(const char* name, int index = -1) {
    return reinterpret_cast<HWND>(binding.handleOf(*window.find(name, index)));
  }
};

}  // namespace tv

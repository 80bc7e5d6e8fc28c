// The program's own window on the real binding, with the stand-in registry and
// recorded user32 and shell calls.
#pragma once
#include <gtest/gtest.h>

#include "app/form1.h"
#include "platform/standin/files_standin.h"
#include "platform/standin/kernel_standin.h"
#include "platform/standin/recording_shell.h"
#include "platform/standin/recording_user32.h"
#include "platform/standin/registry_standin.h"
#include "platform/standin/standin_app_host.h"
#include "platform/standin/standin_url_history.h"
#include "platform/standin/url_cache_standin.h"
#include "tests/win32/binding_fixture.h"

namespace tv {

struct Form1OnWin32 : ::testing::Test {
  StandinRegistry registry;
  Win32Text text;
  RecordingShell shell;
  RecordingUser32 user32;
  StandinAppHost app;
  StandinFiles files{text};
  StandinUrlHistory urlHistory;
  StandinKernel kernel;
  StandinUrlCache urlCache;
  Platform platform{registry, text, shell, user32, app, files, urlHistory, kernel, urlCache};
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

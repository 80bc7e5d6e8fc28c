// Form1 on the stand-in platform: a fresh registry, a headless screen, and the
// program's file at a known path. The window is open but not yet loaded.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/form1.h"
#include "platform/standin/files_standin.h"
#include "platform/standin/kernel_standin.h"
#include "platform/standin/headless_binding.h"
#include "platform/standin/recording_shell.h"
#include "platform/standin/recording_user32.h"
#include "platform/standin/registry_standin.h"
#include "platform/standin/standin_app_host.h"
#include "platform/standin/standin_url_history.h"
#include "platform/standin/url_cache_standin.h"
#include "platform/standin/text_standin.h"

namespace tv {

struct Form1Program {
  StandinRegistry registry;
  StandinText text;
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
  HeadlessBinding screen{window};

  Form1Program() { app.open(window); }

  tk::Control& control(const std::string& name, int index = -1) {
    tk::Control* found = window.find(name, index);
    if (found == nullptr) ADD_FAILURE() << "no control " << name;
    return *found;
  }
  tk::CheckBox& box(const std::string& name) { return dynamic_cast<tk::CheckBox&>(control(name)); }
  // The names of the look controls that are shown, in the order given.
  std::vector<std::string> shown(std::initializer_list<const char*> names) {
    std::vector<std::string> result;
    for (const char* name : names)
      if (control(name).visible()) result.push_back(name);
    return result;
  }
};

struct Form1Fixture : ::testing::Test, Form1Program {};

}  // namespace tv

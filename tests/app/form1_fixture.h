// Form1 on the stand-in platform: a fresh registry, a headless screen, and the
// program's file at a known path. The window is open but not yet loaded.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/form1.h"
#include "platform/toolkit/headless_binding.h"
#include "platform/standin/text_standin.h"
#include "tests/app/standin_platform.h"

namespace tv {

struct Form1Program : StandinPlatformOf<StandinText> {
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

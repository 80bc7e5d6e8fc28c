// Records what the window's code changed, in order, as "Name=value" texts:
// visibility and enabled state as 1/0, check boxes as their value, the mouse
// pointer as its number.
#pragma once
#include <string>
#include <vector>

#include "platform/toolkit/headless_binding.h"
#include "platform/toolkit/window.h"

namespace tv {

class ChangeLog {
 public:
  explicit ChangeLog(HeadlessBinding& screen) : screen_(screen) {
    screen.onChange = [this](tk::Control& c, tk::Prop prop) {
      switch (prop) {
        case tk::Prop::Visible: entries.push_back(c.fullName() + (c.visible() ? " shown" : " hidden")); break;
        case tk::Prop::Enabled: entries.push_back(c.fullName() + (c.enabled() ? " enabled" : " disabled")); break;
        case tk::Prop::MousePointer:
          entries.push_back("pointer " + std::to_string(static_cast<tk::Window&>(c).mousePointer()));
          break;
        case tk::Prop::Value:
          if (c.kind() == tk::Kind::CheckBox)
            entries.push_back(c.fullName() + "=" + std::to_string(static_cast<tk::CheckBox&>(c).value()));
          break;
        default: break;
      }
    };
  }
  ~ChangeLog() { screen_.onChange = nullptr; }
  ChangeLog(const ChangeLog&) = delete;
  ChangeLog& operator=(const ChangeLog&) = delete;

  std::vector<std::string> entries;

 private:
  HeadlessBinding& screen_;
};

}  // namespace tv

#include "clean/option_selection.h"

#include <stdexcept>
#include <string>

namespace tv {

namespace {

tk::Control& named(tk::Window& window, const char* name) {
  tk::Control* control = window.find(name);
  if (control == nullptr) throw std::logic_error(std::string("the window has no control ") + name);
  return *control;
}

tk::CheckBox& box(tk::Window& window, const char* name) {
  return dynamic_cast<tk::CheckBox&>(named(window, name));
}

}  // namespace

void groupBoxClicked(tk::Window& window, const OptionGroup& group) {
  tk::Control& quickClean = named(window, "Command2");
  if (box(window, group.box).value() == 1) {
    int index = 0;
    for (const char* member : group.members()) {
      if (index++ == group.enableBefore) quickClean.setEnabled(true);
      box(window, member).setValue(1);
    }
    if (group.enableBefore >= group.memberCount) quickClean.setEnabled(true);
  } else {
    for (const char* member : group.members()) box(window, member).setValue(0);
    quickClean.setEnabled(false);
  }
}

void viewLinkClicked(tk::Window& window, const OptionGroup& group) {
  named(window, "Picture4").setVisible(true);
  for (const OptionGroup& each : kOptionGroups) named(window, each.panel).setVisible(&each == &group);
}

}  // namespace tv

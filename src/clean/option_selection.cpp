#include "clean/option_selection.h"

namespace tv {

void groupBoxClicked(tk::Window& window, const OptionGroup& group) {
  tk::Control& quickClean = window.get("Command2");
  if (window.get<tk::CheckBox>(group.box).value() == 1) {
    int index = 0;
    for (const char* member : group.members()) {
      if (index++ == group.enableBefore) quickClean.setEnabled(true);
      window.get<tk::CheckBox>(member).setValue(1);
    }
    if (group.enableBefore >= group.memberCount) quickClean.setEnabled(true);
  } else {
    for (const char* member : group.members()) window.get<tk::CheckBox>(member).setValue(0);
    quickClean.setEnabled(false);
  }
}

void viewLinkClicked(tk::Window& window, const OptionGroup& group) {
  window.get("Picture4").setVisible(true);
  for (const OptionGroup& each : kOptionGroups) window.get(each.panel).setVisible(&each == &group);
}

}  // namespace tv

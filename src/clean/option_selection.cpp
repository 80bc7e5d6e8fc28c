/*
 * Passes a group box's tick on to its options and the quick-clean button, and picks the visible
 * Clean page panel.
 */
#include "clean/option_selection.h"

#include "clean/clean_options.h"

namespace tv {

void groupBoxClicked(tk::Window& window, const OptionGroup& group) {
  tk::Control& quickClean = window.get("Command2");
  const std::vector<const CleanOption*> members = membersOf(group.group);
  if (window.get<tk::CheckBox>(group.box).value() == 1) {
    int index = 0;
    for (const CleanOption* member : members) {
      // For Windows, enableBefore 3 enables the button just before the fourth member, chSearched,
      // is ticked.
      if (index++ == group.enableBefore) quickClean.setEnabled(true);
      window.get<tk::CheckBox>(member->box).setValue(1);
    }
    if (group.enableBefore >= static_cast<int>(members.size())) quickClean.setEnabled(true);
  } else {
    for (const CleanOption* member : members) window.get<tk::CheckBox>(member->box).setValue(0);
    quickClean.setEnabled(false);
  }
}

void viewLinkClicked(tk::Window& window, const OptionGroup& group) {
  window.get("Picture4").setVisible(true);
  // Matched by address, so a copy of a kOptionGroups row would hide every panel.
  for (const OptionGroup& each : kOptionGroups) window.get(each.panel).setVisible(&each == &group);
}

}  // namespace tv

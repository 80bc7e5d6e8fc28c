// What the group boxes and the "view" links do.
#pragma once
#include "clean/option_groups.h"
#include "platform/toolkit/window.h"

namespace tv {

// A group box's value changed: tick or untick its members and enable or
// disable the quick-clean button Command2.
void groupBoxClicked(tk::Window& window, const OptionGroup& group);

// A "view" link: show the Clean page on the group's panel.
void viewLinkClicked(tk::Window& window, const OptionGroup& group);

}  // namespace tv

// One press of the quick-clean button: the busy look, one pass of the event
// pump, the ticked options in run order with their status lines, the closing
// line and the done look.
#pragma once
#include <functional>
#include <vector>

#include "platform/toolkit/window.h"

namespace tv {

struct RunStep {
  tk::CheckBox* box;
  const wchar_t* status;
  std::function<void()> cleaner;
};

// `steps` are the sixteen options in run order; the window holds the looks and List1.
void runClean(tk::Window& window, const std::vector<RunStep>& steps);

}  // namespace tv

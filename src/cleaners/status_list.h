// The status list is the program's only report. Every line is added the same
// way: at its sorted place, then the line that sorts last is selected, which
// scrolls the list to its end; then the window may catch up on screen (no
// event runs: see tk::Window::keepAlive).
#pragma once
#include <string>

#include "platform/toolkit/list_box.h"

namespace tv {

void addStatusLine(tk::ListBox& list, std::wstring line);

}  // namespace tv

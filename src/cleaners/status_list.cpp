#include "cleaners/status_list.h"

#include "platform/toolkit/window.h"

namespace tv {

void addStatusLine(tk::ListBox& list, std::wstring line) {
  list.addItem(std::move(line));
  list.setListIndex(list.listCount() - 1);
  // A run adds up to a hundred thousand lines while it holds the thread.
  if (tk::Window* window = list.window()) window->keepAlive();
}

}  // namespace tv

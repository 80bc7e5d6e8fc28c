#include "cleaners/status_list.h"

namespace tv {

void addStatusLine(tk::ListBox& list, std::wstring line) {
  list.addItem(std::move(line));
  list.setListIndex(list.listCount() - 1);
}

}  // namespace tv

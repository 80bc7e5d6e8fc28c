// List boxes follow their model in one step per event or keepAlive(), not
// line by line: a clean run adds up to 100,000 lines while it holds the
// thread, and a visible sorted LISTBOX that redraws and selects at every line
// is many times slower. The model already holds the lines in the list's order
// (it sorts with the same comparison as the LISTBOX), so they go in at the
// model's indices: only the lines added since the last step, or all of them
// when the model cannot say which (a removal, a clear, or very many).
#include "platform/win32/win32_binding.h"

#include <optional>
#include <vector>

namespace tv {

void Win32Binding::syncLists() {
  if (!listsDirty_ || hwnd_ == nullptr) return;
  listsDirty_ = false;
  for (Bound& bound : bound_)
    if (bound.hwnd != nullptr) syncList(bound);
}

void Win32Binding::syncList(Bound& bound) {
  auto* list = dynamic_cast<tk::ListBox*>(bound.control);
  if (list == nullptr) return;
  HWND hwnd = bound.hwnd;
  if (bound.listSent && bound.listRevision == list->revision()) {
    if (bound.listIndex != list->listIndex()) {
      SendMessageW(hwnd, LB_SETCURSEL, static_cast<WPARAM>(list->listIndex()), 0);
      bound.listIndex = list->listIndex();
    }
    return;
  }
  // A hidden list draws nothing anyway, and the default handling of
  // WM_SETREDRAW TRUE would mark it visible: it is left alone.
  const bool drawn = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
  if (drawn) SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
  std::optional<std::vector<tk::ListBox::Addition>> additions = list->takeAdditions();
  if (bound.listSent && additions)
    sendAddedLines(hwnd, *additions);
  else
    sendAllLines(hwnd, *list);
  SendMessageW(hwnd, LB_SETCURSEL, static_cast<WPARAM>(list->listIndex()), 0);
  if (drawn) {
    SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  bound.listSent = true;
  bound.listRevision = list->revision();
  bound.listIndex = list->listIndex();
}

void Win32Binding::sendAllLines(HWND hwnd, const tk::ListBox& list) {
  SendMessageW(hwnd, LB_RESETCONTENT, 0, 0);
  const int count = list.listCount();
  std::size_t bytes = 0;
  for (int i = 0; i < count; ++i) bytes += (list.item(i).size() + 1) * sizeof(wchar_t);
  SendMessageW(hwnd, LB_INITSTORAGE, static_cast<WPARAM>(count), static_cast<LPARAM>(bytes));
  // Index -1 appends, even in a sorted list.
  for (int i = 0; i < count; ++i)
    SendMessageW(hwnd, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(list.item(i).c_str()));
}

// Each at the index it went to in the model, in the same order: the window's
// lines then are the model's. (LB_INSERTSTRING does not sort, even in a sorted list.)
void Win32Binding::sendAddedLines(HWND hwnd, const std::vector<tk::ListBox::Addition>& additions) {
  for (const tk::ListBox::Addition& added : additions)
    SendMessageW(hwnd, LB_INSERTSTRING, static_cast<WPARAM>(added.index), reinterpret_cast<LPARAM>(added.text.c_str()));
}

}  // namespace tv

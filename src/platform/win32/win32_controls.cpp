// Creating the windows: the top-level window, one child per windowed control,
// their names, stacking order and tooltips.
#include "platform/win32/win32_binding.h"

#include <commctrl.h>

namespace tv {
namespace {

// Without WS_THICKFRAME the border cannot be dragged to another size, and without WS_VISIBLE the
// window stays hidden after creation. WS_CLIPCHILDREN keeps the form's own painting off its child
// windows.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

// Right for ASCII only: each char becomes one wchar_t, with no decoding of multi-byte text.
std::wstring widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// nameWindow() and unnameWindow() both build the name here, so the property is found again only
// while the control's full name stays the same.
std::wstring propertyName(const tk::Control& control) {
  return std::wstring(Win32Binding::kNamePrefix) + widen(control.fullName());
}

bool isPanel(tk::Kind kind) { return kind == tk::Kind::PictureBox || kind == tk::Kind::Frame; }

bool isList(tk::Kind kind) {
  return kind == tk::Kind::ListBox || kind == tk::Kind::DirListBox || kind == tk::Kind::FileListBox;
}

}  // namespace

// Position and size are divided separately, so a control keeps its pixel size wherever it stands.
// At 15 twips to the pixel, left 100 and width 100 give 6 and 6, so the right edge is 12, though
// 200 / 15 would be 13.
RECT Win32Binding::pixelRect(const tk::Control& control) const {
  const tk::Twips& p = control.place();
  const int left = p.left / tk::kTwipsPerPixel;
  const int top = p.top / tk::kTwipsPerPixel;
  return {left, top, left + p.width / tk::kTwipsPerPixel, top + p.height / tk::kTwipsPerPixel};
}

void Win32Binding::createWindows() {
  // The model's size is that of the client area; AdjustWindowRectEx adds the caption and borders
  // around it.
  RECT frame{0, 0, window_.place().width / tk::kTwipsPerPixel, window_.place().height / tk::kTwipsPerPixel};
  AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // The whole screen is the fallback: it stays in place if the work area cannot be read.
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int x = work.left + ((work.right - work.left) - width) / 2;
  const int y = work.top + ((work.bottom - work.top) - height) / 2;
  // The last argument reaches the window procedure in the CREATESTRUCT of the creation messages.
  // Those arrive before this call returns, while hwnd_ is still null.
  hwnd_ = CreateWindowExW(kFormExStyle, kFormClass, window_.caption().c_str(), kFormStyle, x, y, width, height, nullptr,
                          nullptr, instance_, this);
  if (hwnd_ == nullptr) return;
  byHwnd_[hwnd_] = &window_;
  nameWindow(hwnd_, window_);

  // Creation order puts every container before what it holds.
  for (std::size_t i = 0; i < bound_.size(); ++i) {
    Bound& bound = bound_[i];
    // A windowless control keeps a null hwnd but still uses up its position, so control IDs can
    // have gaps: with a label at position 1, its neighbours get 100 and 102.
    if (tk::isWindowless(bound.control->kind())) continue;
    HWND parent = containerHwnd(*bound.control);
    bound.hwnd = createChild(bound, parent != nullptr ? parent : hwnd_, kFirstControlId + static_cast<int>(i));
    if (bound.hwnd == nullptr) continue;
    byHwnd_[bound.hwnd] = bound.control;
    nameWindow(bound.hwnd, *bound.control);
    // Panels are left out because they run on this program's own window class and are given the
    // binding at creation.
    if (!isPanel(bound.control->kind())) subclassChild(bound);
  }
  // Stacking waits until every window exists, since applyZOrder() passes over controls that have
  // none.
  applyZOrder(window_);
  for (const Bound& bound : bound_)
    if (isPanel(bound.control->kind())) applyZOrder(*bound.control);
}

HWND Win32Binding::createChild(Bound& bound, HWND parent, int id) {
  const tk::Control& control = *bound.control;
  const tk::Kind kind = control.kind();
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  DWORD exStyle = 0;
  const wchar_t* windowClass = kPanelClass;
  if (control.visible()) style |= WS_VISIBLE;
  if (!control.enabled()) style |= WS_DISABLED;
  if (isPanel(kind)) {
    style |= WS_CLIPCHILDREN;
    exStyle |= WS_EX_CONTROLPARENT;
  } else if (kind == tk::Kind::CheckBox) {
    // Not an automatic check box: the model decides the value and tells the window.
    windowClass = L"BUTTON";
    style |= BS_CHECKBOX | WS_TABSTOP;
    if (static_cast<const tk::CheckBox&>(control).wordWrap) style |= BS_MULTILINE;
  } else if (kind == tk::Kind::CommandButton) {
    windowClass = L"BUTTON";
    style |= BS_PUSHBUTTON | WS_TABSTOP;
  } else if (isList(kind)) {
    windowClass = L"LISTBOX";
    style |= LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    // The cast gives null for a list kind that is not a tk::ListBox, which then goes without the
    // sort style.
    const auto* list = dynamic_cast<const tk::ListBox*>(&control);
    if (list != nullptr && list->sorted()) style |= LBS_SORT;
  }
  const RECT r = pixelRect(control);
  const bool hasText = kind == tk::Kind::CheckBox || kind == tk::Kind::CommandButton;
  // For a child window the menu argument carries the control ID.
  HWND hwnd =
      CreateWindowExW(exStyle, windowClass, hasText ? control.caption().c_str() : L"", style, r.left, r.top,
                      r.right - r.left, r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                      instance_, isPanel(kind) ? this : nullptr);
  if (hwnd == nullptr) return nullptr;
  // A list the program fills shows its lines as they come (the folder lists fill themselves).
  if (kind == tk::Kind::ListBox) static_cast<tk::ListBox*>(bound.control)->followAdditions();
  // WM_SETFONT does not hand over the font: gdi_ still owns it and has to keep it for as long as
  // the control uses it.
  if (!isPanel(kind)) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(gdi_.font(control.font())), FALSE);
  if (kind == tk::Kind::CheckBox) {
    const int value = static_cast<const tk::CheckBox&>(control).value();
    SendMessageW(hwnd, BM_SETCHECK, value == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return hwnd;
}

void Win32Binding::nameWindow(HWND hwnd, const tk::Control& control) {
  // The value 1 is only a marker; it must not be null, because GetPropW returns null for a missing
  // property.
  SetPropW(hwnd, propertyName(control).c_str(), reinterpret_cast<HANDLE>(1));
}

void Win32Binding::unnameWindow(HWND hwnd, const tk::Control& control) {
  RemovePropW(hwnd, propertyName(control).c_str());
}

void Win32Binding::subclassChild(Bound& bound) {
  // The binding is stored before the procedure is swapped, so it is already there when childProc
  // gets its first message.
  SetWindowLongPtrW(bound.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  bound.classProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(bound.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Binding::childProc)));
}

// Children() lists the front control first; each window goes just behind the
// one before it.
void Win32Binding::applyZOrder(const tk::Control& container) {
  HWND previous = HWND_TOP;
  for (const tk::Control* child : container.children()) {
    const Bound* bound = boundOf(*child);
    // Skipping leaves `previous` at the last real window, so a label between two buttons does not
    // break the chain.
    if (bound == nullptr || bound->hwnd == nullptr) continue;
    SetWindowPos(bound->hwnd, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = bound->hwnd;
  }
}

void Win32Binding::createToolTips() {
  if (hwnd_ == nullptr) return;
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES};
  // Registers the tooltip class, which must be done before the window below is created. The form
  // owns that window, so it is destroyed along with the form.
  InitCommonControlsEx(&classes);
  toolTip_ =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_, nullptr);
  if (toolTip_ == nullptr) return;
  for (const Bound& bound : bound_) syncToolTip(*bound.control);
}

// A windowed control is its own tool; a windowless one is a rectangle of its
// container, present only while it is shown.
void Win32Binding::syncToolTip(const tk::Control& control) {
  if (toolTip_ == nullptr) return;
  const Bound* bound = boundOf(control);
  HWND container = containerHwnd(control);
  if (bound == nullptr || container == nullptr) return;
  TTTOOLINFOW info{};
  // The size without the structure's last field, which older common controls accept too; they
  // refuse a tool whose size they do not know.
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.hwnd = container;
  if (bound->hwnd != nullptr) {
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.uId = reinterpret_cast<UINT_PTR>(bound->hwnd);
  } else {
    info.uFlags = TTF_SUBCLASS;
    // The pointer difference is the control's position, so the fourth control gets 103, the number
    // a window of its own would have as control ID.
    info.uId = static_cast<UINT_PTR>(kFirstControlId + (bound - bound_.data()));
    info.rect = windowlessRect(control);
  }
  // The tool is found by hwnd and uId alone, and deleting one that is not there does nothing.
  // Removing it first lets the same call add, change or drop a tip without leaving a duplicate.
  SendMessageW(toolTip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  if (control.toolTip().empty() || (bound->hwnd == nullptr && !control.visible())) return;
  std::wstring text = control.toolTip();
  info.lpszText = text.data();
  SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace tv

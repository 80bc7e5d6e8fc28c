// Painting: a container (the window's own surface, a picture, a frame) paints
// its back colour, its picture, its labels, images, shapes and lines back to
// front, and its border. Colours of the standard child windows, and the pointer.
#include <algorithm>

#include "platform/win32/win32_binding.h"

namespace tv {
namespace {

bool autoSized(const tk::Control& control) {
  return control.kind() == tk::Kind::Label && (control.place().width <= 0 || control.place().height <= 0);
}

void frameRect(HDC dc, const RECT& rect, HBRUSH brush) {
  if (rect.right > rect.left && rect.bottom > rect.top) FrameRect(dc, &rect, brush);
}

}  // namespace

RECT Win32Binding::windowlessRect(const tk::Control& control) const {
  RECT r = pixelRect(control);
  if (control.kind() == tk::Kind::Line) {
    // A line runs from the corner to the opposite corner; its box includes both ends.
    RECT box{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right) + 1,
             std::max(r.top, r.bottom) + 1};
    return box;
  }
  if (!autoSized(control)) return r;
  // A label without a size takes the size of its text: one line, or the lines
  // its given width wraps it into.
  RECT text{0, 0, r.right > r.left ? r.right - r.left : 0, 0};
  {
    const WindowDC screen(nullptr);
    const Selected font(screen.dc(), gdi_.font(control.font()));
    const std::wstring& caption = control.caption();
    const UINT flags = DT_CALCRECT | DT_NOPREFIX | (text.right > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    DrawTextW(screen.dc(), caption.empty() ? L" " : caption.c_str(),
              caption.empty() ? 1 : static_cast<int>(caption.size()), &text, flags);
  }
  if (control.place().width <= 0) r.right = r.left + text.right;
  if (control.place().height <= 0) r.bottom = r.top + text.bottom;
  return r;
}

void Win32Binding::invalidate(const tk::Control& control) {
  HWND container = containerHwnd(control);
  if (container == nullptr) return;
  if (autoSized(control)) {
    InvalidateRect(container, nullptr, FALSE);  // its old size is not known any more
    return;
  }
  const RECT r = windowlessRect(control);
  InvalidateRect(container, &r, FALSE);
}

void Win32Binding::paintContainer(HWND hwnd, HDC dc, const RECT& area, tk::Control& container) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (dc == nullptr || width <= 0 || height <= 0) return;
  // Drawn off screen and copied in one piece, so hover changes do not flicker.
  MemoryDC buffer(CreateCompatibleDC(dc));
  GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc, width, height));
  if (!buffer || !bitmap) return;
  Selected select(buffer.get(), bitmap.get());
  HDC out = buffer.get();
  SetViewportOrgEx(out, -area.left, -area.top, nullptr);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(out, &client, gdi_.brush(container.backColor()));
  if (container.art() != tk::Art::None) art_.paint(out, container.art(), client);
  const auto& children = container.children();
  for (auto child = children.rbegin(); child != children.rend(); ++child)
    if (tk::isWindowless((*child)->kind()) && (*child)->visible()) paintWindowless(out, **child);
  if (container.border) frameRect(out, client, gdi_.brush(container.borderColor));
  SetViewportOrgEx(out, 0, 0, nullptr);
  BitBlt(dc, area.left, area.top, width, height, out, 0, 0, SRCCOPY);
}

void Win32Binding::paintWindowless(HDC dc, const tk::Control& control) {
  const RECT r = windowlessRect(control);
  switch (control.kind()) {
    case tk::Kind::Label: {
      if (!control.transparent) FillRect(dc, &r, gdi_.brush(control.backColor()));
      if (control.art() != tk::Art::None) art_.paint(dc, control.art(), r);
      Selected font(dc, gdi_.font(control.font()));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, control.enabled() ? control.foreColor() : GetSysColor(COLOR_GRAYTEXT));
      RECT text = r;
      const UINT align = control.centered ? DT_CENTER : DT_LEFT;
      const UINT wrap = autoSized(control) && control.place().width <= 0 ? DT_SINGLELINE : DT_WORDBREAK;
      const std::wstring& caption = control.caption();
      DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, align | wrap | DT_NOPREFIX);
      break;
    }
    case tk::Kind::Image: art_.paint(dc, control.art(), r); break;
    case tk::Kind::Shape:
      if (!control.transparent) FillRect(dc, &r, gdi_.brush(control.backColor()));
      if (control.border) frameRect(dc, r, gdi_.brush(control.borderColor));
      break;
    case tk::Kind::Line: {
      const tk::Color color = control.foreColor();
      GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, color));
      Selected select(dc, pen.get());
      const RECT ends = pixelRect(control);
      MoveToEx(dc, ends.left, ends.top, nullptr);
      LineTo(dc, ends.right, ends.bottom);
      SetPixel(dc, ends.right, ends.bottom, color);  // LineTo leaves out the last pixel
      break;
    }
    default: break;
  }
}

HBRUSH Win32Binding::controlColors(HDC dc, HWND child) {
  const tk::Control* control = controlOf(child);
  // Push buttons keep the system's button face.
  if (control == nullptr || control->kind() == tk::Kind::CommandButton) return nullptr;
  SetTextColor(dc, control->foreColor());
  SetBkColor(dc, control->backColor());
  return gdi_.brush(control->backColor());
}

void Win32Binding::applyCursor() {
  // The run holds the thread, so no WM_SETCURSOR arrives: set the pointer now
  // when it is over the window.
  if (hwnd_ == nullptr) return;
  POINT at;
  if (!GetCursorPos(&at)) return;
  HWND under = WindowFromPoint(at);
  if (under != hwnd_ && !IsChild(hwnd_, under)) return;
  const bool wait = window_.mousePointer() == tk::kPointerHourglass;
  SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(wait ? 32514 : 32512)));  // IDC_WAIT, IDC_ARROW
}

}  // namespace tv

/*
 * Drives the window model without a screen. It attaches itself to the window when built, and the
 * window must outlive it, because the destructor uses it again. Clicks and mouse calls run the
 * control's handler at once, while posted events wait in a queue for pumpEvents.
 */
#include "platform/toolkit/headless_binding.h"

#include "platform/toolkit/hit_test.h"

namespace tv {

HeadlessBinding::HeadlessBinding(tk::Window& window) : window_(window) { window_.attach(this); }

HeadlessBinding::~HeadlessBinding() {
  // A binding attached since then stays in place.
  if (window_.binding() == this) window_.attach(nullptr);
}

void HeadlessBinding::changed(tk::Control& control, tk::Prop prop) {
  if (onChange) onChange(control, prop);
}

void HeadlessBinding::pumpEvents() {
  ++pumps_;
  // The count is taken once, so an event posted during the pass waits. A handler may pump too:
  // with three waiting, the first can run the other two, and the empty test then ends this loop.
  for (auto n = waiting_.size(); n > 0 && !waiting_.empty(); --n) {
    // Taken off the queue before it runs, or a nested pump would run it again.
    auto event = std::move(waiting_.front());
    waiting_.pop_front();
    event();
  }
}

Handle HeadlessBinding::handleOf(const tk::Control& control) {
  if (tk::isWindowless(control.kind())) return 0;
  // The control's address serves as its handle: distinct for each living control and not 0.
  return reinterpret_cast<Handle>(&control);
}

void HeadlessBinding::click(tk::Control& control) {
  if (!control.shownOnScreen()) return;
  // A disabled container blocks the click as well.
  for (const tk::Control* c = &control; c != nullptr; c = c->parent())
    if (!c->enabled()) return;
  if (control.kind() == tk::Kind::CheckBox)
    static_cast<tk::CheckBox&>(control).userClick();
  else if (control.onClick)
    control.onClick();
}

void HeadlessBinding::mouseDown(int x, int y, int button, int shift) {
  int localX = 0, localY = 0;
  tk::Control& target = tk::hitTest(window_, x, y, &localX, &localY);
  if (target.onMouseDown) target.onMouseDown({button, shift, localX, localY});
}

void HeadlessBinding::mouseMove(int x, int y) {
  int localX = 0, localY = 0;
  tk::Control& target = tk::hitTest(window_, x, y, &localX, &localY);
  if (target.onMouseMove) target.onMouseMove({0, 0, localX, localY});
}

}  // namespace tv

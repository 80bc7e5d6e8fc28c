/*
 * Keeps two records of a window's controls, the list that owns them and each parent's plain
 * pointers, and passes event pumping and the native handle to the attached binding, if there is
 * one.
 */
#include "platform/toolkit/window.h"

namespace tv::tk {

Window::Window(std::string name, Twips clientSize, Compare compareText)
    : Control(Kind::Window, std::move(name), nullptr, {0, 0, clientSize.width, clientSize.height}),
      compareText_(std::move(compareText)) {
  // The window does not go through adopt(), which sets this pointer for the controls added to it.
  window_ = this;
}

void Window::adopt(std::unique_ptr<Control> control, Control& parent) {
  control->window_ = this;
  // The plain pointer is taken first, since the move below empties `control`.
  parent.children_.push_back(control.get());
  controls_.push_back(std::move(control));
}

Control* Window::find(const std::string& name, int index) const {
  for (const auto& control : controls_)
    if (control->name() == name && control->index() == index) return control.get();
  return nullptr;
}

void Window::setMousePointer(int pointer) {
  if (mousePointer_ == pointer) return;
  mousePointer_ = pointer;
  notify(Prop::MousePointer);
}

void Window::doEvents() {
  if (binding_ != nullptr) binding_->pumpEvents();
}

void Window::keepAlive() {
  if (binding_ != nullptr) binding_->keepAlive();
}

Handle Window::hWnd() const { return binding_ != nullptr ? binding_->handleOf(*this) : 0; }

}  // namespace tv::tk

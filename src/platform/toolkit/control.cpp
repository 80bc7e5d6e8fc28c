/*
 * Holds the state of a control and reports changes to it. A setter stores the new value and then
 * calls notify, which passes the control and the property to the binding of its window, so a
 * binding that reads the control back finds the new state. Most setters return early on an equal
 * value and report nothing. Visibility and position depend on the containers too, and are worked
 * out by walking the parents at each call.
 */
#include "platform/toolkit/control.h"

#include "platform/toolkit/window.h"

namespace tv::tk {

bool isWindowless(Kind kind) {
  return kind == Kind::Label || kind == Kind::Image || kind == Kind::Shape || kind == Kind::Line;
}

Control::Control(Kind kind, std::string name, Control* parent, Twips place, int index)
    : kind_(kind), name_(std::move(name)), index_(index), parent_(parent), place_(place) {}

std::string Control::fullName() const { return index_ < 0 ? name_ : name_ + "(" + std::to_string(index_) + ")"; }

void Control::notify(Prop prop) {
  // Without a window or a binding the change is stored but reported to nobody.
  if (window_ != nullptr && window_->binding() != nullptr) window_->binding()->changed(*this, prop);
}

void Control::setPlace(Twips place) {
  // No test for an equal place: setting the same one again still notifies.
  place_ = place;
  notify(Prop::Place);
}

void Control::setVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  notify(Prop::Visible);
}

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  notify(Prop::Enabled);
}

void Control::setCaption(std::wstring caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  notify(Prop::Caption);
}

void Control::setToolTip(std::wstring toolTip) {
  toolTip_ = std::move(toolTip);
  notify(Prop::ToolTip);
}

void Control::setForeColor(Color color) {
  if (foreColor_ == color) return;
  foreColor_ = color;
  notify(Prop::ForeColor);
}

void Control::setBackColor(Color color) {
  if (backColor_ == color) return;
  backColor_ = color;
  notify(Prop::BackColor);
}

void Control::setFont(Font font) {
  if (font_ == font) return;
  font_ = std::move(font);
  notify(Prop::Font);
}

void Control::setBold(bool bold) {
  // Changes a copy, so that setFont can still compare it with the present font and skip an equal
  // one.
  Font font = font_;
  font.bold = bold;
  setFont(std::move(font));
}

void Control::setUnderline(bool underline) {
  Font font = font_;
  font.underline = underline;
  setFont(std::move(font));
}

void Control::setArt(Art art) {
  if (art_ == art) return;
  art_ = art;
  notify(Prop::Art);
}

bool Control::shownOnScreen() const {
  for (const Control* c = this; c != nullptr; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

Twips Control::placeInWindow() const {
  // A control without a parent is its own origin: only its size counts.
  if (parent_ == nullptr) return {0, 0, place_.width, place_.height};
  Twips at = place_;
  // Stops before the topmost container, whose own left and top are no offset inside it. A label at
  // left 100 in a frame at left 300 gives 400, wherever the window stands.
  for (const Control* c = parent_; c->parent_ != nullptr; c = c->parent_) {
    at.left += c->place_.left;
    at.top += c->place_.top;
  }
  return at;
}

void CheckBox::setValue(int value) {
  if (value_ == value) return;
  // Stored before the handler runs, so onClick reads the new value, and a handler that sets this
  // value again ends at the test above.
  value_ = value;
  notify(Prop::Value);
  if (onClick) onClick();
}

}  // namespace tv::tk

/*
 * Finds the control under a point by going down the tree, turning the point into the child's own
 * coordinates at each level.
 */
#include "platform/toolkit/hit_test.h"

namespace tv::tk {

namespace {

// Shapes and lines take no mouse events: the mouse passes through them.
bool takesMouse(const Control& control) { return control.kind() != Kind::Shape && control.kind() != Kind::Line; }

Control* childAt(Control& container, int x, int y, bool windowless) {
  // Children come front first, so the first match is the one on top.
  for (Control* child : container.children())
    if (isWindowless(child->kind()) == windowless && takesMouse(*child) && child->visible() &&
        child->place().contains(x, y))
      return child;
  return nullptr;
}

}  // namespace

Control& hitTest(Control& container, int x, int y, int* localX, int* localY) {
  // Point (500, 400) on a panel at (300, 100) is searched there as (200, 300).
  if (Control* child = childAt(container, x, y, false))
    return hitTest(*child, x - child->place().left, y - child->place().top, localX, localY);
  if (Control* child = childAt(container, x, y, true)) {
    *localX = x - child->place().left;
    *localY = y - child->place().top;
    // The search ends here: a windowless control's children are not looked at.
    return *child;
  }
  *localX = x;
  *localY = y;
  return container;
}

}  // namespace tv::tk

// What mirrors the model on a screen (the Win32 binding) or nowhere (headless).
#pragma once
#include "platform/toolkit/control.h"
#include "platform/win_types.h"

namespace tv::tk {

class Binding {
 public:
  virtual ~Binding() = default;
  // A property of a control changed in the model.
  virtual void changed(Control& control, Prop prop) = 0;
  // One pass of the event pump: handles every event already waiting, then returns.
  virtual void pumpEvents() = 0;
  // For long work on the window's thread (a clean run): lets the screen catch
  // up, at most a few times a second, and answers what other programs ask of
  // the window, without running any event: clicks and keys wait for the next
  // pump, as they would without it.
  virtual void keepAlive() = 0;
  // The window handle of a windowed control or of the window (0 if it has none).
  virtual Handle handleOf(const Control& control) = 0;
};

}  // namespace tv::tk

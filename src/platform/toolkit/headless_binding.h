// The headless toolkit backend: no screen, the same event rules as the Win32
// binding. Events "waiting in the queue" are posted and run by the next pump.
// The tests run the window on it, and so does the program's command line.
#pragma once
#include <deque>
#include <functional>

#include "platform/toolkit/binding.h"
#include "platform/toolkit/window.h"

namespace tv {

class HeadlessBinding : public tk::Binding {
 public:
  explicit HeadlessBinding(tk::Window& window);
  ~HeadlessBinding() override;

  void changed(tk::Control& control, tk::Prop prop) override;
  // Runs the events that were waiting when the pass began; later ones wait.
  void pumpEvents() override;
  Handle handleOf(const tk::Control& control) override;
  // Nothing to draw and no other program to answer: it only counts the calls.
  void keepAlive() override { ++keepAlives_; }

  // A user's action, as the Win32 binding delivers it: nothing for a control
  // that is hidden (itself or a container) or disabled.
  void click(tk::Control& control);
  // A mouse button going down at a point of the window's client area (twips).
  void mouseDown(int x, int y, int button, int shift = 0);
  void mouseMove(int x, int y);
  // Queues an event to be handled by the next pump.
  void post(std::function<void()> event) { waiting_.push_back(std::move(event)); }

  // Sees every model change, for tests that check the order of what happened.
  std::function<void(tk::Control&, tk::Prop)> onChange;

  int pumpCount() const { return pumps_; }
  int keepAliveCount() const { return keepAlives_; }

 private:
  tk::Window& window_;
  std::deque<std::function<void()>> waiting_;
  int pumps_ = 0;
  int keepAlives_ = 0;
};

}  // namespace tv

#include "clean/clean_run.h"

#include <stdexcept>
#include <string>

#include "clean/clean_options.h"
#include "cleaners/status_list.h"

namespace tv {

namespace {

struct Looks {
  tk::Window& w;
  tk::Control& get(const char* name) {
    tk::Control* control = w.find(name);
    if (control == nullptr) throw std::logic_error(std::string("the window has no control ") + name);
    return *control;
  }
  void show(const char* name) { get(name).setVisible(true); }
  void hide(const char* name) { get(name).setVisible(false); }
};

}  // namespace

void runClean(tk::Window& window, const std::vector<RunStep>& steps) {
  Looks look{window};
  auto& list = dynamic_cast<tk::ListBox&>(look.get("List1"));

  // Busy: the Home page in view, amber strip and shield, hourglass.
  look.hide("Picture4");
  look.show("Piy");
  look.hide("Pir");
  look.hide("Pig");
  look.hide("Pict");
  look.show("Pict3");
  look.hide("Pict2");
  window.setMousePointer(tk::kPointerHourglass);

  // The only point where waiting events run, a waiting press of this button included.
  window.doEvents();

  list.clear();
  for (const RunStep& step : steps) {
    if (step.box->value() != 1) continue;
    addStatusLine(list, step.status);
    step.cleaner();
  }
  addStatusLine(list, kCompletedLine);

  // Done: green strip and shield, empty bin.
  window.setMousePointer(tk::kPointerDefault);
  look.show("Pictd1");
  look.hide("Pictd2");
  look.hide("Piy");
  look.hide("Pir");
  look.show("Pig");
  look.hide("Pict");
  look.hide("Pict3");
  look.show("Pict2");
}

}  // namespace tv

#include "clean/clean_run.h"

#include "clean/clean_options.h"
#include "cleaners/status_list.h"

namespace tv {

namespace {

struct Looks {
  tk::Window& w;
  void show(const char* name) { w.get(name).setVisible(true); }
  void hide(const char* name) { w.get(name).setVisible(false); }
};

}  // namespace

void runClean(tk::Window& window, const std::vector<RunStep>& steps) {
  Looks look{window};
  auto& list = window.get<tk::ListBox>("List1");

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

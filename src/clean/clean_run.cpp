#include "clean/clean_run.h"

#include "clean/clean_options.h"
#include "cleaners/status_list.h"

namespace tv {
namespace {

// A look: which pictures are shown and hidden, in the order they change.
struct Shown {
  const char* control;
  bool visible;
};

// Busy: the Home page in view (the Clean page Picture4 hidden), the amber
// strip Piy instead of the red Pir or the green Pig, the amber shield Pict3
// instead of the red Pict or the green Pict2.
constexpr Shown kBusyLook[] = {
    {"Picture4", false}, {"Piy", true},   {"Pir", false},   {"Pig", false},
    {"Pict", false},     {"Pict3", true}, {"Pict2", false},
};

// Done: the empty bin Pictd1 instead of the full Pictd2, the green strip and
// shield.
constexpr Shown kDoneLook[] = {
    {"Pictd1", true}, {"Pictd2", false}, {"Piy", false},   {"Pir", false},
    {"Pig", true},    {"Pict", false},   {"Pict3", false}, {"Pict2", true},
};

template <std::size_t N>
void show(tk::Window& window, const Shown (&look)[N]) {
  for (const Shown& each : look) window.get(each.control).setVisible(each.visible);
}

}  // namespace

void runClean(tk::Window& window, const std::vector<RunStep>& steps) {
  auto& list = window.get<tk::ListBox>("List1");

  show(window, kBusyLook);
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

  window.setMousePointer(tk::kPointerDefault);
  show(window, kDoneLook);
}

}  // namespace tv

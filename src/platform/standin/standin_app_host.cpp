/*
 * Finds open windows by index and unloads them, running a window's onUnload handler before
 * dropping it from forms_.
 */
#include "platform/standin/standin_app_host.h"

#include <algorithm>

#include "platform/toolkit/window.h"

namespace tv {

tk::Window* StandinAppHost::form(int index) {
  return index >= 0 && index < formCount() ? forms_[static_cast<size_t>(index)] : nullptr;
}

void StandinAppHost::unload(tk::Window& window) {
  if (std::find(forms_.begin(), forms_.end(), &window) == forms_.end()) return;
  const bool already = std::find(unloading_.begin(), unloading_.end(), &window) != unloading_.end();
  if (!already) {
    unloading_.push_back(&window);
    if (window.onUnload) window.onUnload();
    unloading_.erase(std::find(unloading_.begin(), unloading_.end(), &window));
  }
  // Searched again because onUnload may change forms_: a nested unload of the same window skips
  // the handler and removes it first.
  auto at = std::find(forms_.begin(), forms_.end(), &window);
  if (at != forms_.end()) forms_.erase(at);
}

}  // namespace tv

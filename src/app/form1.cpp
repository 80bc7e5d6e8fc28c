#include "app/form1.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "clean/clean_options.h"
#include "clean/clean_run.h"
#include "clean/option_selection.h"
#include "platform/folder_source.h"
#include "registry/module2.h"

namespace tv {

namespace {

constexpr tk::Twips kClientArea{0, 0, 9630, 6930};

// The boxes the start-up ticks, in order: the group boxes first, so their
// handlers tick the members and enable the quick-clean button.
constexpr const char* kStartupTicks[] = {
    "Check1", "Check2", "Check3", "chHis",   "chIETemp", "chTyped", "chCook", "chTemp",  "chRec", "chRun",
    "chSearched", "chWM",  "chPaint", "chWord", "chZip",    "chRar",   "chNero", "chCover", "chVB",
};

using Cleaner = void (Form1::*)();
struct NamedCleaner {
  const char* name;
  Cleaner cleaner;
};
constexpr NamedCleaner kCleaners[] = {
    {"HisTory", &Form1::HisTory}, {"IETemp", &Form1::IETemp}, {"Typed", &Form1::Typed},
    {"Cookies", &Form1::Cookies}, {"Temp", &Form1::Temp},     {"Recent", &Form1::Recent},
    {"Run", &Form1::Run},         {"Searched", &Form1::Searched}, {"WM", &Form1::WM},
    {"Paint", &Form1::Paint},     {"Word", &Form1::Word},     {"Zip", &Form1::Zip},
    {"Rar", &Form1::Rar},         {"nero", &Form1::nero},     {"Cover", &Form1::Cover},
    {"VBR", &Form1::VBR},
};

Cleaner cleanerNamed(std::string_view name) {
  for (const NamedCleaner& each : kCleaners)
    if (name == each.name) return each.cleaner;
  throw std::logic_error("the window has no such cleaner");
}

}  // namespace

Form1::Form1(Platform& platform)
    : platform_(platform),
      window_("Form1", kClientArea,
              [&text = platform.text](const std::wstring& a, const std::wstring& b) {
                return text.CompareIgnoreCase(a, b);
              }) {
  if (platform.text.HasSortKeys())
    window_.setSortKey([&text = platform.text](const std::wstring& line) { return text.SortKey(line); });
  describe();
  window_.setListFolder(listFolderThrough(platform.files, platform.text));
  wireHandlers();
}

tk::CheckBox& Form1::checkBox(const char* name) {
  auto* box = dynamic_cast<tk::CheckBox*>(window_.find(name));
  if (box == nullptr) throw std::logic_error(std::string("the window has no check box ") + name);
  return *box;
}

void Form1::wireHandlers() {
  window_.onUnload = [this] { unloadWindow(); };
  window_.onMouseDown = [this](const tk::MouseEvent& e) {
    if (e.button == 1) dragWindow();
  };
  Command4->onClick = [this] { platform_.app.endProcess(); };

  std::vector<RunStep> steps;
  for (const CleanOption& option : kCleanOptions)
    steps.push_back({&checkBox(option.box), option.status, [this, c = cleanerNamed(option.cleaner)] { (this->*c)(); }});
  Command2->onClick = [this, steps = std::move(steps)] { runClean(window_, steps); };

  for (const OptionGroup& group : kOptionGroups) {
    checkBox(group.box).onClick = [this, &group] { groupBoxClicked(window_, group); };
    window_.find(group.viewLink)->onClick = [this, &group] { viewLinkClicked(window_, group); };
  }
}

void Form1::load() {
  for (const char* name : kStartupTicks) checkBox(name).setValue(1);
}

// Closing the window: write or remove the start-up entry, unload every open
// window (the last first), then end. The close is never refused.
void Form1::unloadWindow() {
  AppHost& app = platform_.app;
  Module2 startup(platform_.registry, platform_.text);
  if (Che2212ck3->value() == 1)
    startup.SetStartupEntry(kFalse, L"\"" + app.modulePath() + L"\"", app.title());
  else
    startup.RemoveStartupEntry(kFalse, app.title());

  for (int n = app.formCount(); n > 0; --n) {
    app.unload(*app.form(n - 1));
    if (app.formCount() == n) break;
  }
  app.endProcess();
}

// Moves the window with the mouse as a drag on its title bar would.
void Form1::dragWindow() {
  platform_.user32.ReleaseCapture();
  platform_.user32.SendMessageA(window_.hWnd(), WM_NCLBUTTONDOWN_, HTCAPTION_, 0);
}

// Cleaners still to come erase nothing yet; the run calls them at their places all the same.
void Form1::HisTory() {}
void Form1::IETemp() {}
void Form1::Typed() {}
void Form1::Cookies() {}
void Form1::Temp() {}
void Form1::Recent() {}
void Form1::Run() {}
void Form1::Searched() {}
void Form1::WM() {}
void Form1::Paint() {}
void Form1::Word() {}
void Form1::Zip() {}
void Form1::Rar() {}
void Form1::nero() {}
void Form1::Cover() {}
void Form1::VBR() {}

}  // namespace tv

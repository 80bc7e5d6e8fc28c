#include "app/form1.h"

#include <algorithm>
#include <string>
#include <vector>

#include "clean/clean_options.h"
#include "clean/clean_run.h"
#include "clean/option_selection.h"
#include "cleaners/cache_listing.h"
#include "cleaners/clear_d.h"
#include "platform/folder_source.h"
#include "registry/remembered_options.h"
#include "registry/startup_entry.h"

namespace tv {

namespace {

constexpr tk::Twips kClientArea{0, 0, 9630, 6930};

}  // namespace

Form1::Form1(Platform& platform)
    : platform_(platform),
      window_("Form1", kClientArea, [&text = platform.text](const std::wstring& a, const std::wstring& b) {
        return text.CompareIgnoreCase(a, b);
      }) {
  describe();
  window_.setListFolder(listFolderThrough(platform.files, platform.text));
  wireHandlers();
}

void Form1::wireHandlers() {
  window_.onUnload = [this] { unloadWindow(); };
  connectFolderLists(window_.get<tk::DirListBox>("Dir1"), window_.get<tk::FileListBox>("File1"));
  window_.onMouseDown = [this](const tk::MouseEvent& e) {
    if (e.button == 1) dragWindow();
  };
  Command4->onClick = [this] { platform_.app.endProcess(); };
  wirePages();
  wireHover();
  wireLinks();

  std::vector<RunStep> steps;
  for (const CleanOption& option : kCleanOptions)
    steps.push_back({&window_.get<tk::CheckBox>(option.box), option.status,
                     [this, &cleaner = *option.clean] { runCleaner(cleaner); }});
  // Each run finds the browsers' profiles afresh, once for all its options.
  Command2->onClick = [this, steps = std::move(steps)] {
    listCacheWhenNeeded();
    webProfiles_.forget();
    runClean(window_, steps);
    webProfiles_.forget();
  };

  for (const OptionGroup& group : kOptionGroups) {
    window_.get<tk::CheckBox>(group.box).onClick = [this, &group] { groupBoxClicked(window_, group); };
    window_.get(group.viewLink).onClick = [this, &group] { viewLinkClicked(window_, group); };
  }
}

// Ticks the group boxes that start ticked first, so their handlers tick the
// members and enable the quick-clean button, then every option box that
// starts ticked; then, for the window, what the user ticked last time.
void Form1::load(RememberedTicks remembered, const Selection* chosen) {
  for (const OptionGroup& group : kOptionGroups)
    if (group.startsTicked) window_.get<tk::CheckBox>(group.box).setValue(1);
  for (const CleanOption& option : kCleanOptions)
    if (startsTicked(option)) window_.get<tk::CheckBox>(option.box).setValue(1);
  remembersTicks_ = remembered == RememberedTicks::Recall;
  if (remembersTicks_) recallTicks();
  if (chosen)
    for (const CleanOption& option : kCleanOptions)
      window_.get<tk::CheckBox>(option.box).setValue((*chosen)[indexOf(option)] ? 1 : 0);
  listCacheWhenNeeded();
}

// Only the Browser group's options read the cache lists; without one of
// them ticked, loading the URL cache library would only make its folders.
void Form1::listCacheWhenNeeded() {
  if (cacheListed_) return;
  const std::vector<const CleanOption*> browser = membersOf(Group::Browser);
  if (std::ranges::none_of(
          browser, [&](const CleanOption* option) { return window_.get<tk::CheckBox>(option->box).value() == 1; }))
    return;
  LoadCacheLists();
  cacheListed_ = true;
}

namespace {

// The options whose ticks are remembered, and their value names: their switches.
std::vector<const CleanOption*> rememberedOptions() {
  std::vector<const CleanOption*> options;
  for (const CleanOption& option : kCleanOptions)
    if (!startsTicked(option)) options.push_back(&option);
  return options;
}

std::vector<std::wstring> valueNames(const std::vector<const CleanOption*>& options) {
  std::vector<std::wstring> names;
  for (const CleanOption* option : options) names.emplace_back(option->switchName);
  return names;
}

}  // namespace

// Each remembered option is ticked by itself; a group box is ticked only when
// all its options were, and then its handler finds them ticked already. A
// group box never unticks anything here.
void Form1::recallTicks() {
  const std::vector<const CleanOption*> options = rememberedOptions();
  const std::vector<bool> ticked =
      RememberedOptions(platform_.registry, platform_.text).WereTicked(valueNames(options));
  for (std::size_t i = 0; i < options.size(); ++i)
    if (ticked[i]) window_.get<tk::CheckBox>(options[i]->box).setValue(1);
  for (const OptionGroup& group : kOptionGroups) {
    if (group.startsTicked) continue;
    const std::vector<const CleanOption*> members = membersOf(group.group);
    if (!members.empty() && std::ranges::all_of(members, [&](const CleanOption* member) {
          return window_.get<tk::CheckBox>(member->box).value() == 1;
        }))
      window_.get<tk::CheckBox>(group.box).setValue(1);
  }
}

void Form1::rememberTicks() {
  const std::vector<const CleanOption*> options = rememberedOptions();
  std::vector<bool> ticked;
  for (const CleanOption* option : options) ticked.push_back(window_.get<tk::CheckBox>(option->box).value() == 1);
  RememberedOptions(platform_.registry, platform_.text).Remember(valueNames(options), ticked);
}

// Closing the window: write or remove the start-up entry, remember the ticks
// of the options the window does not tick by itself, unload every open window
// (the last first), then end. The close is never refused.
void Form1::unloadWindow() {
  AppHost& app = platform_.app;
  Module2 startup(platform_.registry, platform_.text);
  if (Che2212ck3->value() == 1)
    startup.SetStartupEntry(kFalse, L"\"" + app.modulePath() + L"\"", app.title());
  else
    startup.RemoveStartupEntry(kFalse, app.title());
  if (remembersTicks_) rememberTicks();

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

CleanerContext Form1::cleanerContext() {
  return {platform_,
          Module1(platform_.registry, platform_.text),
          *List1,
          LastValue,
          window_.get<tk::DirListBox>("Dir1"),
          window_.get<tk::FileListBox>("File1"),
          *List2,
          *List3,
          CacheDone,
          CookiesDone,
          CookieIndex,
          posixDeleteRefused_,
          &webProfiles_};
}

void Form1::runCleaner(Cleaner& cleaner) {
  CleanerContext context = cleanerContext();
  cleaner(context);
}

void Form1::ClearD(const std::wstring& folder) {
  CleanerContext context = cleanerContext();
  tv::ClearD(context, folder);
}

// The cache as it stands now, listed for the two cache cleaners.
void Form1::LoadCacheLists() {
  CleanerContext context = cleanerContext();
  tv::LoadCacheLists(context);
}

void Form1::HisTory() { runCleaner(tv::HisTory); }
void Form1::IETemp() { runCleaner(tv::IETemp); }
void Form1::Typed() { runCleaner(tv::Typed); }
void Form1::Cookies() { runCleaner(tv::Cookies); }
void Form1::Temp() { runCleaner(tv::Temp); }
void Form1::Recent() { runCleaner(tv::Recent); }
void Form1::Run() { runCleaner(tv::Run); }
void Form1::Searched() { runCleaner(tv::Searched); }
void Form1::WM() { runCleaner(tv::WM); }
void Form1::Paint() { runCleaner(tv::Paint); }
void Form1::Word() { runCleaner(tv::Word); }
void Form1::Zip() { runCleaner(tv::Zip); }
void Form1::Rar() { runCleaner(tv::Rar); }
void Form1::nero() { runCleaner(tv::nero); }
void Form1::Cover() { runCleaner(tv::Cover); }
void Form1::VBR() { runCleaner(tv::VBR); }

}  // namespace tv

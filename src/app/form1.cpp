#include "app/form1.h"

#include <array>
#include <string>
#include <vector>

#include "clean/clean_options.h"
#include "clean/clean_run.h"
#include "clean/option_selection.h"
#include "cleaners/cache_entries.h"
#include "cleaners/cache_listing.h"
#include "cleaners/clear_d.h"
#include "cleaners/history.h"
#include "cleaners/temp_folder.h"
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

// Each option's cleaner, in the run order of kCleanOptions: the first erases
// what chHis offers, the second what chIETemp offers, and so on.
using Cleaner = void (Form1::*)();
constexpr std::array<Cleaner, kCleanOptions.size()> kCleaners = {
    &Form1::HisTory, &Form1::IETemp, &Form1::Typed, &Form1::Cookies, &Form1::Temp,  &Form1::Recent,
    &Form1::Run,     &Form1::Searched, &Form1::WM,  &Form1::Paint,   &Form1::Word,  &Form1::Zip,
    &Form1::Rar,     &Form1::nero,   &Form1::Cover, &Form1::VBR,
};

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
  for (std::size_t i = 0; i < kCleanOptions.size(); ++i)
    steps.push_back({&window_.get<tk::CheckBox>(kCleanOptions[i].box), kCleanOptions[i].status,
                     [this, cleaner = kCleaners[i]] { (this->*cleaner)(); }});
  Command2->onClick = [this, steps = std::move(steps)] { runClean(window_, steps); };

  for (const OptionGroup& group : kOptionGroups) {
    window_.get<tk::CheckBox>(group.box).onClick = [this, &group] { groupBoxClicked(window_, group); };
    window_.get(group.viewLink).onClick = [this, &group] { viewLinkClicked(window_, group); };
  }
}

void Form1::load() {
  for (const char* name : kStartupTicks) window_.get<tk::CheckBox>(name).setValue(1);
  LoadCacheLists();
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

CleanerContext Form1::cleanerContext() {
  return {platform_, Module1(platform_.registry, platform_.text),
          *List1,    LastValue,
          window_.get<tk::DirListBox>("Dir1"), window_.get<tk::FileListBox>("File1"),
          *List2,    *List3,
          CacheDone, CookiesDone,
          CookieIndex};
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

void Form1::HisTory() {
  CleanerContext context = cleanerContext();
  tv::HisTory(context);
}

void Form1::Temp() {
  CleanerContext context = cleanerContext();
  tv::Temp(context);
}

void Form1::IETemp() {
  CleanerContext context = cleanerContext();
  tv::IETemp(context);
}

void Form1::Cookies() {
  CleanerContext context = cleanerContext();
  tv::Cookies(context);
}

// The recent documents: the Recent folder first, then the list.
void Form1::Recent() {
  CleanerContext context = cleanerContext();
  clearShellFolder(context, L"Recent", KnownFolder::Recent);
  cleanLetteredList(context, lettered_lists::Recent);
}
void Form1::Run() { cleanLettered(lettered_lists::Run); }
void Form1::Searched() { cleanLettered(lettered_lists::Searched); }

void Form1::Typed() { cleanNumbered(numbered_lists::Typed); }
void Form1::WM() { cleanNumbered(numbered_lists::WM); }
void Form1::Paint() { cleanNumbered(numbered_lists::Paint); }
void Form1::Word() { cleanNumbered(numbered_lists::Word); }
void Form1::Zip() { cleanNumbered(numbered_lists::Zip); }
void Form1::Rar() { cleanNumbered(numbered_lists::Rar); }
void Form1::nero() { cleanNumbered(numbered_lists::nero); }
void Form1::Cover() { cleanNumbered(numbered_lists::Cover); }
void Form1::VBR() { cleanNumbered(numbered_lists::VBR); }

void Form1::cleanNumbered(const NumberedList& list) {
  CleanerContext context = cleanerContext();
  cleanNumberedList(context, list);
}

void Form1::cleanLettered(const LetteredList& list) {
  CleanerContext context = cleanerContext();
  cleanLetteredList(context, list);
}

}  // namespace tv

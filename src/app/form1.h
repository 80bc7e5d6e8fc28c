// Form1: the program's one window, its controls, its module-level state and
// its public cleaner procedures.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "clean/clean_options.h"
#include "cleaners/cleaners.h"
#include "cleaners/web_profiles.h"
#include "platform/platform.h"
#include "platform/toolkit/window.h"

namespace tv {

class Form1 {
 public:
  explicit Form1(Platform& platform);
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  tk::Window& window() { return window_; }

  // Whether the start-up ticks what the user ticked last time (the window)
  // or only what the window ticks by itself (the command line, which then
  // sets its own ticks).
  enum class RememberedTicks { Recall, Ignore };

  // A tick for each clean option, in kCleanOptions' order.
  using Selection = std::array<bool, kCleanOptions.size()>;

  // The start-up sequence, run when the window loads, before it is first
  // shown. Recalling the remembered ticks also makes the close remember them;
  // `chosen` (the command line's) then replaces every option's tick. The
  // cache is listed once the ticks are set, and only when an option of the
  // Browser group is ticked: otherwise the URL cache library is not loaded.
  void load(RememberedTicks remembered = RememberedTicks::Recall, const Selection* chosen = nullptr);

  // The cleaners, one per clean option, each running the function of that
  // name in src/cleaners (the clean run calls those through kCleanOptions).
  void HisTory();
  void IETemp();
  void Typed();
  void Cookies();
  void Temp();
  void Recent();
  void Run();
  void Searched();
  void WM();
  void Paint();
  void Word();
  void Zip();
  void Rar();
  void nero();
  void Cover();
  void VBR();

  // Empties a folder tree, keeping the folder itself.
  void ClearD(const std::wstring& folder);

  // Opens the download page in the user's browser (the links' click).
  void OpenDownloadPage();

  // Module-level state shared by the cleaners.
  std::wstring LastValue;
  int CookieIndex = 0;  // wide enough for any list: no index wraps
  bool CookiesDone = false;
  bool CacheDone = false;

  // The controls the program's code works with; every other control of the
  // window is decoration, found by name through window().get().
  tk::PictureBox* Picture13 = nullptr;    // Home page
  tk::PictureBox* Picture4 = nullptr;     // Clean page
  tk::PictureBox* Picture8 = nullptr;     // About page
  tk::PictureBox* Picture1 = nullptr;     // Clean page: Windows options
  tk::PictureBox* Picture2 = nullptr;     // Clean page: Browser options
  tk::PictureBox* Picture3 = nullptr;     // Clean page: Programs options
  tk::PictureBox* Picture6 = nullptr;     // Clean page: today's browsers' options
  tk::CommandButton* Command2 = nullptr;  // quick clean
  tk::CommandButton* Command4 = nullptr;  // "Close"
  tk::CheckBox* Che2212ck3 = nullptr;     // start with Windows
  tk::ListBox* List1 = nullptr;           // the status list
  tk::ListBox* List2 = nullptr;           // cache entries, never seen
  tk::ListBox* List3 = nullptr;           // cookie entries, never seen

 private:
  void describe();       // creates every control (form1_layout.cpp)
  void describeFrame();  // describe()'s parts, in creation order
  tk::PictureBox& describeHomePage();
  void describeSidePanel(tk::PictureBox& side);
  void describeCleanPage();
  void describeAboutPage();
  void wireHandlers();  // connects the controls' events
  void wirePages();     // the tabs (form1_pages.cpp)
  void wireHover();     // hover looks and their resets (form1_hover.cpp)
  void wireLinks();     // the six download links (form1_links.cpp)
  void unloadWindow();  // closing: start-up entry, remembered ticks, unload, end
  void recallTicks();   // ticks what the user ticked last time (remembered_options.h)
  void rememberTicks();
  void dragWindow();
  CleanerContext cleanerContext();
  void runCleaner(Cleaner& cleaner);  // with this window's context
  void LoadCacheLists();
  // Lists the cache if it was not yet and an option that needs the list is ticked.
  void listCacheWhenNeeded();

  Platform& platform_;
  tk::Window window_;
  bool posixDeleteRefused_ = false;  // see CleanerContext
  RunProfiles webProfiles_;          // the browsers' profiles of the run under way
  bool remembersTicks_ = false;      // the close writes the remembered ticks
  bool cacheListed_ = false;
};

}  // namespace tv

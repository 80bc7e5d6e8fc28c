// A cleaner's context on the registry and text a test chooses, with the
// stand-in kernel and cache unless the test gives its own. The lines go to an
// unsorted list, so they keep the order the cleaner wrote them in, or to a
// sorted one like the window's. List2 and List3 are unsorted, as the window's.
#pragma once
#include <string>
#include <vector>

#include "cleaners/cleaner_context.h"
#include "platform/standin/files_standin.h"
#include "platform/standin/kernel_standin.h"
#include "platform/standin/recording_shell.h"
#include "platform/standin/recording_user32.h"
#include "platform/standin/standin_app_host.h"
#include "platform/standin/url_cache_standin.h"
#include "platform/toolkit/window.h"

namespace tv {

struct CleanerHarness {
  CleanerHarness(Registry& registry, Text& text, bool sortedStatus = false)
      : CleanerHarness(registry, text, standinKernel, standinCache, sortedStatus) {}
  CleanerHarness(Registry& registry, Text& text, Kernel& kernel, UrlCache& urlCache, bool sortedStatus = false)
      : files(text),
        platform{registry, text, shell, user32, app, files, kernel, urlCache},
        window("Test", {0, 0, 1000, 1000}, [&text](const std::wstring& a, const std::wstring& b) {
          return text.CompareIgnoreCase(a, b);
        }),
        status(window.add<tk::ListBox>(window, "List1", tk::Twips{0, 0, 100, 100}, sortedStatus)),
        List2(window.add<tk::ListBox>(window, "List2", tk::Twips{0, 100, 100, 100}, false)),
        List3(window.add<tk::ListBox>(window, "List3", tk::Twips{0, 200, 100, 100}, false)),
        context{platform, Module1(registry, text), status, lastValue, List2, List3, CacheDone, CookiesDone,
                CookieIndex} {
    // As the window does: each line's sort key made once, where the platform makes them.
    if (text.HasSortKeys()) window.setSortKey([&text](const std::wstring& line) { return text.SortKey(line); });
  }

  std::vector<std::wstring> lines() const { return status.items(); }

  StandinKernel standinKernel;
  StandinUrlCache standinCache;
  RecordingShell shell;
  RecordingUser32 user32;
  StandinAppHost app;
  StandinFiles files;
  Platform platform;
  tk::Window window;
  tk::ListBox& status;
  tk::ListBox& List2;
  tk::ListBox& List3;
  std::wstring lastValue;
  bool CacheDone = false;
  bool CookiesDone = false;
  int CookieIndex = 0;
  CleanerContext context;
};

}  // namespace tv

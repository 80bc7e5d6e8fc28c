// A cleaner's context on the registry and text a test chooses. The lines go to
// an unsorted list, so they keep the order the cleaner wrote them in, or to a
// sorted one like the window's.
#pragma once
#include <string>
#include <vector>

#include "cleaners/cleaner_context.h"
#include "platform/standin/files_standin.h"
#include "platform/standin/recording_shell.h"
#include "platform/standin/recording_user32.h"
#include "platform/standin/standin_app_host.h"
#include "platform/toolkit/window.h"

namespace tv {

struct CleanerHarness {
  CleanerHarness(Registry& registry, Text& text, bool sortedStatus = false)
      : files(text),
        platform{registry, text, shell, user32, app, files},
        window("Test", {0, 0, 1000, 1000}, [&text](const std::wstring& a, const std::wstring& b) {
          return text.CompareIgnoreCase(a, b);
        }),
        status(window.add<tk::ListBox>(window, "List1", tk::Twips{0, 0, 100, 100}, sortedStatus)),
        context{platform, Module1(registry, text), status, lastValue} {}

  std::vector<std::wstring> lines() const { return status.items(); }

  RecordingShell shell;
  RecordingUser32 user32;
  StandinAppHost app;
  StandinFiles files;
  Platform platform;
  tk::Window window;
  tk::ListBox& status;
  std::wstring lastValue;
  CleanerContext context;
};

}  // namespace tv

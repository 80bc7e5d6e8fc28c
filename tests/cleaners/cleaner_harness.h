// A cleaner's context on the registry, text and files a test chooses. The lines
// go to an unsorted list, so they keep the order the cleaner wrote them in, or
// to a sorted one like the window's. The folder lists read through the files.
#pragma once
#include <string>
#include <vector>

#include "cleaners/clear_d.h"
#include "cleaners/cleaner_context.h"
#include "platform/folder_source.h"
#include "platform/standin/files_standin.h"
#include "platform/standin/recording_shell.h"
#include "platform/standin/recording_user32.h"
#include "platform/standin/standin_app_host.h"
#include "platform/standin/standin_url_history.h"
#include "platform/toolkit/window.h"

namespace tv {

struct CleanerHarness {
  // Without `files`, the harness has stand-in files of its own, on no drive.
  CleanerHarness(Registry& registry, Text& text, bool sortedStatus = false, Files* files = nullptr)
      : ownFiles(text),
        platform{registry, text, shell, user32, app, files ? *files : ownFiles, urlHistory},
        window("Test", {0, 0, 1000, 1000}, [&text](const std::wstring& a, const std::wstring& b) {
          return text.CompareIgnoreCase(a, b);
        }),
        status(window.add<tk::ListBox>(window, "List1", tk::Twips{0, 0, 100, 100}, sortedStatus)),
        Dir1(window.add<tk::DirListBox>(window, "Dir1", tk::Twips{0, 0, 100, 100})),
        File1(window.add<tk::FileListBox>(window, "File1", tk::Twips{0, 0, 100, 100})),
        context{platform, Module1(registry, text), status, lastValue, Dir1, File1} {
    window.setListFolder(listFolderThrough(platform.files, text));
    if (text.HasSortKeys()) window.setSortKey([&text](const std::wstring& line) { return text.SortKey(line); });
    connectFolderLists(Dir1, File1);
  }

  std::vector<std::wstring> lines() const { return status.items(); }

  RecordingShell shell;
  RecordingUser32 user32;
  StandinAppHost app;
  StandinFiles ownFiles;
  StandinUrlHistory urlHistory;
  Platform platform;
  tk::Window window;
  tk::ListBox& status;
  tk::DirListBox& Dir1;
  tk::FileListBox& File1;
  std::wstring lastValue;
  CleanerContext context;
};

}  // namespace tv

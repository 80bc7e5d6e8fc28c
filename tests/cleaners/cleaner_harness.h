// A cleaner's context on the registry and text a test chooses, with the
// stand-in's files, kernel and cache unless the test gives its own. The lines
// go to an unsorted list, so they keep the order the cleaner wrote them in, or
// to a sorted one like the window's. List2 and List3 are unsorted, as the
// window's; the folder lists read through the files.
#pragma once
#include <string>
#include <vector>

#include "cleaners/clear_d.h"
#include "cleaners/cleaner_context.h"
#include "platform/folder_source.h"
#include "platform/standin/databases_standin.h"
#include "platform/standin/files_standin.h"
#include "platform/standin/kernel_standin.h"
#include "platform/standin/level_stores_standin.h"
#include "platform/standin/recording_shell.h"
#include "platform/standin/recording_user32.h"
#include "platform/standin/standin_app_host.h"
#include "platform/standin/standin_url_history.h"
#include "platform/standin/url_cache_standin.h"
#include "platform/toolkit/window.h"

namespace tv {

// What a test brings of its own; the rest is the stand-in's (its files on no drive).
struct HarnessParts {
  Files* files = nullptr;
  Kernel* kernel = nullptr;
  UrlCache* urlCache = nullptr;
  UrlHistory* urlHistory = nullptr;
  Databases* databases = nullptr;
  LevelStores* levelStores = nullptr;
};

struct CleanerHarness {
  CleanerHarness(Registry& registry, Text& text, bool sortedStatus = false, HarnessParts given = {})
      : ownFiles(text),
        // The databases on the files given, when they are the stand-in's.
        ownDatabases(given.files && dynamic_cast<StandinFiles*>(given.files) ? *dynamic_cast<StandinFiles*>(given.files)
                                                                             : ownFiles,
                     text),
        ownLevelStores(given.files && dynamic_cast<StandinFiles*>(given.files)
                           ? *dynamic_cast<StandinFiles*>(given.files)
                           : ownFiles,
                       text),
        platform{registry,
                 text,
                 shell,
                 user32,
                 app,
                 given.files ? *given.files : ownFiles,
                 given.urlHistory ? *given.urlHistory : urlHistory,
                 given.kernel ? *given.kernel : standinKernel,
                 given.urlCache ? *given.urlCache : standinCache,
                 given.databases ? *given.databases : ownDatabases,
                 given.levelStores ? *given.levelStores : ownLevelStores},
        window("Test", {0, 0, 1000, 1000},
               [&text](const std::wstring& a, const std::wstring& b) { return text.CompareIgnoreCase(a, b); }),
        status(window.add<tk::ListBox>(window, "List1", tk::Twips{0, 0, 100, 100}, sortedStatus)),
        Dir1(window.add<tk::DirListBox>(window, "Dir1", tk::Twips{0, 0, 100, 100})),
        File1(window.add<tk::FileListBox>(window, "File1", tk::Twips{0, 0, 100, 100})),
        List2(window.add<tk::ListBox>(window, "List2", tk::Twips{0, 100, 100, 100}, false)),
        List3(window.add<tk::ListBox>(window, "List3", tk::Twips{0, 200, 100, 100}, false)),
        context{
            platform,    Module1(registry, text), status, lastValue, Dir1, File1, List2, List3, CacheDone, CookiesDone,
            CookieIndex, posixDeleteRefused} {
    window.setListFolder(listFolderThrough(platform.files, text));
    connectFolderLists(Dir1, File1);
  }

  std::vector<std::wstring> lines() const { return status.items(); }

  StandinKernel standinKernel;
  StandinUrlCache standinCache;
  StandinUrlHistory urlHistory;
  RecordingShell shell;
  RecordingUser32 user32;
  StandinAppHost app;
  StandinFiles ownFiles;
  StandinDatabases ownDatabases;
  StandinLevelStores ownLevelStores;
  Platform platform;
  tk::Window window;
  tk::ListBox& status;
  tk::DirListBox& Dir1;
  tk::FileListBox& File1;
  tk::ListBox& List2;
  tk::ListBox& List3;
  std::wstring lastValue;
  bool CacheDone = false;
  bool CookiesDone = false;
  int CookieIndex = 0;
  bool posixDeleteRefused = false;
  CleanerContext context;
};

}  // namespace tv

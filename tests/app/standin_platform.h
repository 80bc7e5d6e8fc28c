// Every stand-in backend, gathered into a Platform for Form1: with the
// stand-in's text, or with the system's where a test runs on real controls.
#pragma once
#include "platform/platform.h"
#include "platform/standin/databases_standin.h"
#include "platform/standin/files_standin.h"
#include "platform/standin/kernel_standin.h"
#include "platform/standin/level_stores_standin.h"
#include "platform/standin/recording_shell.h"
#include "platform/standin/recording_user32.h"
#include "platform/standin/registry_standin.h"
#include "platform/standin/standin_app_host.h"
#include "platform/standin/standin_url_history.h"
#include "platform/standin/url_cache_standin.h"

namespace tv {

template <class TextType>
struct StandinPlatformOf {
  StandinRegistry registry;
  TextType text;
  RecordingShell shell;
  RecordingUser32 user32;
  StandinAppHost app;
  StandinFiles files{text};
  StandinUrlHistory urlHistory;
  StandinKernel kernel;
  StandinUrlCache urlCache;
  StandinDatabases databases{files, text};
  StandinLevelStores levelStores{files, text};
  Platform platform{registry, text, shell, user32, app, files, urlHistory, kernel, urlCache, databases, levelStores};

  StandinPlatformOf() { urlCache.deleteFilesThrough(files); }
};

}  // namespace tv

// The real platform: every Windows backend, gathered for WinMain (and for the
// benchmarks that measure the real window).
#pragma once
#include "platform/platform.h"
#include "platform/win32/app_host_win32.h"
#include "platform/win32/databases_win32.h"
#include "platform/win32/files_win32.h"
#include "platform/win32/kernel_win32.h"
#include "platform/win32/level_stores_win32.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/text_win32.h"
#include "platform/win32/url_history_win32.h"
#include "platform/win32/url_cache_win32.h"
#include "platform/win32/user32_win32.h"

namespace tv {

struct Win32Platform {
  Win32Registry registry;
  Win32Text text;
  Win32Shell shell;
  Win32User32 user32;
  Win32AppHost app;
  Win32Files files;
  Win32UrlHistory urlHistory;
  Win32Kernel kernel;
  Win32UrlCache urlCache;
  Win32Databases databases;
  Win32LevelStores levelStores;
  Platform platform{registry, text, shell, user32, app, files, urlHistory, kernel, urlCache, databases, levelStores};
};

}  // namespace tv

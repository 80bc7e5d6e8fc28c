// Everything the program reaches of the system, built once in main/WinMain or
// in a test, and handed down. No global reaches a backend.
#pragma once
#include "platform/app_host.h"
#include "platform/databases.h"
#include "platform/files.h"
#include "platform/kernel.h"
#include "platform/level_stores.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/url_history.h"
#include "platform/url_cache.h"
#include "platform/user32.h"

namespace tv {

struct Platform {
  Registry& registry;
  Text& text;
  Shell& shell;
  User32& user32;
  AppHost& app;
  Files& files;
  UrlHistory& urlHistory;
  Kernel& kernel;
  UrlCache& urlCache;
  Databases& databases;
  LevelStores& levelStores;
};

}  // namespace tv

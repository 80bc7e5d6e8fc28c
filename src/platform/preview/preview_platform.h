// A platform on which a clean changes nothing, and which fails closed: every
// area of the platform is wrapped, none is handed over as it is.
// - The registry, the files, the Internet cache and the URL history record
//   what would change and answer afterwards as if it had, each change with
//   its effects on the others (a cache entry deleted takes its local file
//   with it; the history cleared takes the history's cache entries).
// - The kernel and the text pass each call through by name: they reach
//   nothing beyond the program.
// - The shell, user32 and the running program's window closing and ending
//   act outside what a clean reads: every such call is refused (see
//   `refusals`), with the answer of a call the system refused or that did
//   nothing.
#pragma once
#include <cstddef>

#include "platform/platform.h"
#include "platform/preview/preview_app_host.h"
#include "platform/preview/preview_databases.h"
#include "platform/preview/preview_files.h"
#include "platform/preview/preview_kernel.h"
#include "platform/preview/preview_level_stores.h"
#include "platform/preview/preview_refusals.h"
#include "platform/preview/preview_registry.h"
#include "platform/preview/preview_shell.h"
#include "platform/preview/preview_text.h"
#include "platform/preview/preview_url_cache.h"
#include "platform/preview/preview_url_history.h"
#include "platform/preview/preview_user32.h"

namespace tv {

// The members of Platform that PreviewPlatform wraps, one each. Platform holds
// nothing but references to the areas, so a member added to it changes its
// size and stops the build here: a new area is not let through to the real
// system until the preview is given a wrapper for it. (A new operation in an
// area's interface stops the build the same way, being pure virtual: the
// wrapper does not build until it decides to pass, model or refuse it. One
// given a body in the interface runs that body in a wrapper, never the real
// backend's.)
inline constexpr std::size_t kPreviewWrappedAreas = 11;
static_assert(sizeof(Platform) == kPreviewWrappedAreas * sizeof(void*),
              "Platform has an area the preview does not wrap: give it a Preview wrapper and count it here");

struct PreviewPlatform {
  explicit PreviewPlatform(Platform& real)
      : registry(real.registry),
        text(real.text),
        shell(refusals),
        user32(refusals),
        app(real.app, refusals),
        files(real.files),
        urlCache(real.urlCache, files),
        urlHistory(real.urlHistory, urlCache),
        kernel(real.kernel),
        databases(real.databases),
        levelStores(real.levelStores),
        platform{registry, text, shell, user32, app, files, urlHistory, kernel, urlCache, databases, levelStores} {}
  PreviewPlatform(const PreviewPlatform&) = delete;
  PreviewPlatform& operator=(const PreviewPlatform&) = delete;

  PreviewRefusals refusals;
  PreviewRegistry registry;
  PreviewText text;
  PreviewShell shell;
  PreviewUser32 user32;
  PreviewAppHost app;
  PreviewFiles files;
  PreviewUrlCache urlCache;
  PreviewUrlHistory urlHistory;
  PreviewKernel kernel;
  PreviewDatabases databases;
  PreviewLevelStores levelStores;
  Platform platform;
};

}  // namespace tv

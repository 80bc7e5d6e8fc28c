// A platform on which a clean changes nothing: the registry, the files, the
// Internet cache and the URL history only record what would change and answer
// afterwards as if it had; everything else is the given platform's.
#pragma once
#include "platform/platform.h"
#include "platform/preview/preview_files.h"
#include "platform/preview/preview_registry.h"
#include "platform/preview/preview_url_cache.h"
#include "platform/preview/preview_url_history.h"

namespace tv {

struct PreviewPlatform {
  explicit PreviewPlatform(Platform& real)
      : registry(real.registry),
        files(real.files),
        urlCache(real.urlCache),
        urlHistory(real.urlHistory),
        platform{registry, real.text, real.shell, real.user32, real.app, files, urlHistory, real.kernel, urlCache} {}
  PreviewPlatform(const PreviewPlatform&) = delete;
  PreviewPlatform& operator=(const PreviewPlatform&) = delete;

  PreviewRegistry registry;
  PreviewFiles files;
  PreviewUrlCache urlCache;
  PreviewUrlHistory urlHistory;
  Platform platform;
};

}  // namespace tv

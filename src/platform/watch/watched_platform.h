// A platform that notes what a clean could not erase: the registry, the files
// and the Internet cache are watched; nothing is changed in what passes. The
// caller marks where each section of the run begins (notErased.beginSection):
// each item belongs to the section it was met in, and folders are watched
// only while a section runs.
#pragma once
#include "platform/platform.h"
#include "platform/watch/not_erased.h"
#include "platform/watch/watched_databases.h"
#include "platform/watch/watched_files.h"
#include "platform/watch/watched_level_stores.h"
#include "platform/watch/watched_registry.h"
#include "platform/watch/watched_url_cache.h"

namespace tv {

struct WatchedPlatform {
  explicit WatchedPlatform(Platform& inner)
      : registry(inner.registry, notErased, &inner.text),
        files(inner.files, inner.text, notErased),
        urlCache(inner.urlCache, notErased),
        databases(inner.databases, inner.text, notErased),
        levelStores(inner.levelStores, inner.text, notErased),
        platform{registry,         inner.text,   inner.shell, inner.user32, inner.app,  files,
                 inner.urlHistory, inner.kernel, urlCache,    databases,    levelStores} {}
  WatchedPlatform(const WatchedPlatform&) = delete;
  WatchedPlatform& operator=(const WatchedPlatform&) = delete;

  // Every item not erased so far; the files and the cache entries left are
  // checked now, so this is asked once the clean is over.
  std::vector<NotErased::Item> notErasedItems() {
    files.collect();
    urlCache.collect();
    databases.collect();
    return notErased.items();
  }

  NotErased notErased;
  WatchedRegistry registry;
  WatchedFiles files;
  WatchedUrlCache urlCache;
  WatchedDatabases databases;
  WatchedLevelStores levelStores;
  Platform platform;
};

}  // namespace tv

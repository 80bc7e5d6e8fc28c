// Today's browsers' caches: pages, compiled code, GPU programs and media, each
// emptied by the folder cleaner with all its rules.
#include "cleaners/cleaners.h"
#include "cleaners/clear_d.h"
#include "cleaners/web_profiles.h"

namespace tv {
namespace {

// A cache folder below a profile, reached level by level.
void clearBelow(CleanerContext& context, const ComposedFolder& folder, std::initializer_list<const wchar_t*> names) {
  std::vector<std::wstring> below(names.begin(), names.end());
  if (const std::optional<ComposedFolder> cache = composedFolder(context.platform, folder.path, below))
    clearComposedFolder(context, *cache);
}

}  // namespace

void WebCache(CleanerContext& context) {
  for (const BrowserProfile& profile : findBrowserProfiles(context.platform)) {
    if (profile.family == BrowserFamily::Chromium) {
      // Opera keeps its profile's caches in its local half.
      const ComposedFolder& caches = profile.local ? *profile.local : profile.folder;
      for (const wchar_t* name : {L"Cache", L"Code Cache", L"GPUCache", L"Media Cache", L"DawnCache",
                                  L"DawnGraphiteCache", L"DawnWebGPUCache", L"Application Cache"})
        clearBelow(context, caches, {name});
      if (profile.userData)
        for (const wchar_t* name : {L"ShaderCache", L"GrShaderCache", L"GraphiteDawnCache"})
          clearBelow(context, *profile.userData, {name});
    } else if (profile.local) {
      for (const wchar_t* name : {L"cache2", L"startupCache", L"thumbnails", L"jumpListCache"})
        clearBelow(context, *profile.local, {name});
    }
  }
}

}  // namespace tv

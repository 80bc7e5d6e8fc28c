// Today's browsers' caches: pages, compiled code, GPU programs and media, each
// emptied by the folder cleaner with all its rules.
#include "cleaners/cleaners.h"
#include "cleaners/clear_d.h"
#include "cleaners/web_profiles.h"

namespace tv {
void WebCache(CleanerContext& context) {
  for (const BrowserProfile& profile : browserProfiles(context)) {
    if (profile.family == BrowserFamily::Chromium) {
      // Opera keeps its profile's caches in its local half.
      const ComposedFolder& caches = profile.local ? *profile.local : profile.folder;
      for (const wchar_t* name : {L"Cache", L"Code Cache", L"GPUCache", L"Media Cache", L"DawnCache",
                                  L"DawnGraphiteCache", L"DawnWebGPUCache", L"Application Cache"})
        clearFolderBelow(context, caches, {name});
      if (profile.userData)
        for (const wchar_t* name : {L"ShaderCache", L"GrShaderCache", L"GraphiteDawnCache"})
          clearFolderBelow(context, *profile.userData, {name});
    } else if (profile.local) {
      for (const wchar_t* name : {L"cache2", L"startupCache", L"thumbnails", L"jumpListCache"})
        clearFolderBelow(context, *profile.local, {name});
    }
  }
}

}  // namespace tv

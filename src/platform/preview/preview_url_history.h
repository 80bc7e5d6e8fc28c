// The URL history as a clean would leave it, without clearing it: the object
// is made and released as ever; ClearHistory is only answered as done, since
// whether the system would clear cannot be asked without clearing (Wine
// answers E_NOTIMPL and clears nothing). What clearing does to the cache,
// taking the history's entries out, the preview's cache is told, so that
// later steps meet the cache a clean would leave.
#pragma once
#include "platform/preview/preview_url_cache.h"
#include "platform/url_history.h"

namespace tv {

class PreviewUrlHistory : public UrlHistory {
 public:
  PreviewUrlHistory(UrlHistory& real, PreviewUrlCache& cache) : real_(real), cache_(cache) {}

  HRESULT CreateUrlHistory(ComObject* object) override { return real_.CreateUrlHistory(object); }
  HRESULT ClearHistory(ComObject object) override {
    if (!object) return kPointerError;
    cache_.historyCleared();
    return 0;
  }
  void Release(ComObject object) override { real_.Release(object); }

 private:
  static constexpr HRESULT kPointerError = static_cast<HRESULT>(0x80004003u);  // E_POINTER
  UrlHistory& real_;
  PreviewUrlCache& cache_;
};

}  // namespace tv

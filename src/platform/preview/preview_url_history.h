// The URL history as a clean would leave it, without clearing it: the object
// is made and released as ever, ClearHistory is only counted.
#pragma once
#include "platform/url_history.h"

namespace tv {

class PreviewUrlHistory : public UrlHistory {
 public:
  explicit PreviewUrlHistory(UrlHistory& real) : real_(real) {}

  HRESULT CreateUrlHistory(ComObject* object) override { return real_.CreateUrlHistory(object); }
  HRESULT ClearHistory(ComObject object) override {
    if (!object) return kPointerError;
    ++clears_;
    return 0;
  }
  void Release(ComObject object) override { real_.Release(object); }

  // How often a clean would have cleared the history.
  int clears() const { return clears_; }

 private:
  static constexpr HRESULT kPointerError = static_cast<HRESULT>(0x80004003u);  // E_POINTER
  UrlHistory& real_;
  int clears_ = 0;
};

}  // namespace tv

// The URL history object through COM (CLSID_CUrlHistory, IUrlHistoryStg2).
#pragma once
#include "platform/url_history.h"

namespace tv {

class Win32UrlHistory : public UrlHistory {
 public:
  ~Win32UrlHistory() override;
  // Initializes COM on the calling thread the first time, then CoCreateInstance.
  HRESULT CreateUrlHistory(ComObject* object) override;
  HRESULT ClearHistory(ComObject object) override;
  void Release(ComObject object) override;

 private:
  bool comInitialized_ = false;
};

}  // namespace tv

// The URL history object (CLSID_CUrlHistory through IUrlHistoryStg2).
#pragma once
#include "platform/win_types.h"

namespace tv {

class UrlHistory {
 public:
  virtual ~UrlHistory() = default;
  // CoCreateInstance of the history object; *object is 0 on failure.
  virtual HRESULT CreateUrlHistory(Handle* object) = 0;
  virtual HRESULT ClearHistory(Handle object) = 0;
  virtual void Release(Handle object) = 0;
};

}  // namespace tv

// The URL history object (CLSID_CUrlHistory through IUrlHistoryStg2).
#pragma once
#include "platform/scoped_handle.h"
#include "platform/win_types.h"

namespace tv {

class UrlHistory {
 public:
  virtual ~UrlHistory() = default;
  // CoCreateInstance of the history object; *object is 0 on failure.
  virtual HRESULT CreateUrlHistory(ComObject* object) = 0;
  virtual HRESULT ClearHistory(ComObject object) = 0;
  virtual void Release(ComObject object) = 0;
};

struct UrlHistoryTraits {
  using Api = UrlHistory;
  using Handle = ComObject;
  static void close(UrlHistory& history, ComObject object) { history.Release(object); }
};
// The history object, released when it goes.
using ScopedUrlHistory = ScopedHandle<UrlHistoryTraits>;

}  // namespace tv

// The URL history object on the stand-in: it records what was asked of it, and
// a test says whether it can be created and what ClearHistory answers.
#pragma once
#include <string>
#include <vector>

#include "platform/url_history.h"

namespace tv {

class StandinUrlHistory : public UrlHistory {
 public:
  HRESULT CreateUrlHistory(ComObject* object) override {
    calls.push_back("create");
    *object = ComObject{};
    if (createResult != 0) return createResult;
    *object = ComObject{++created};
    ++live;
    return 0;
  }
  HRESULT ClearHistory(ComObject object) override {
    calls.push_back(object ? "clear" : "clear without an object");
    return clearResult;
  }
  void Release(ComObject object) override {
    calls.push_back("release");
    if (object) --live;
  }

  HRESULT createResult = 0;  // S_OK; REGDB_E_CLASSNOTREG (0x80040154) where there is no such class
  HRESULT clearResult = 0;   // Wine answers E_NOTIMPL (0x80004001)
  std::vector<std::string> calls;
  int live = 0;  // objects created and not yet released

 private:
  std::uintptr_t created = 0;
};

}  // namespace tv

// The running program in a preview. What it tells of itself (its file, its
// title, its open windows) comes from the real program; closing a window
// (which runs its unload handling, start-up entry and all) and ending the
// process are refused: both calls return having done nothing.
#pragma once
#include <string>

#include "platform/app_host.h"
#include "platform/preview/preview_refusals.h"

namespace tv {

class PreviewAppHost : public AppHost {
 public:
  PreviewAppHost(AppHost& real, PreviewRefusals& refusals) : real_(real), refusals_(refusals) {}

  std::wstring path() override { return real_.path(); }
  std::wstring exeName() override { return real_.exeName(); }
  std::wstring title() override { return real_.title(); }
  std::wstring modulePath() override { return real_.modulePath(); }
  int formCount() override { return real_.formCount(); }
  tk::Window* form(int index) override { return real_.form(index); }

  void unload(tk::Window& /*window*/) override { refusals_.add("unload"); }
  void endProcess() override { refusals_.add("endProcess"); }

 private:
  AppHost& real_;
  PreviewRefusals& refusals_;
};

}  // namespace tv

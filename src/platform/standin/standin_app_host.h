// The running program on the stand-in platform: its file is whatever the test
// says, and ending the process is recorded instead of done.
#pragma once
#include <string>
#include <vector>

#include "platform/app_host.h"

namespace tv {

class StandinAppHost : public AppHost {
 public:
  std::wstring path() override { return path_; }
  std::wstring exeName() override { return exeName_; }
  std::wstring title() override { return title_; }
  std::wstring modulePath() override { return modulePath_; }

  int formCount() override { return static_cast<int>(forms_.size()); }
  tk::Window* form(int index) override;
  void unload(tk::Window& window) override;
  void endProcess() override { ++endCount_; }

  void open(tk::Window& window) { forms_.push_back(&window); }
  int endCount() const { return endCount_; }

  std::wstring path_ = L"C:\\Program Files\\Tolvane";
  std::wstring exeName_ = L"tolvane";
  std::wstring title_ = L"Tolvane";
  std::wstring modulePath_ = L"C:\\Program Files\\Tolvane\\tolvane.exe";

 private:
  std::vector<tk::Window*> forms_;
  std::vector<tk::Window*> unloading_;
  int endCount_ = 0;
};

}  // namespace tv

// The running program on Windows: its file, its open windows, its end.
#pragma once
#include <string>
#include <vector>

#include "platform/app_host.h"

namespace tv {

// The folder part of a program path, without a trailing backslash unless the
// folder is a drive's root ("C:\").
std::wstring folderOfPath(const std::wstring& path);
// The file name of a path without its extension.
std::wstring baseNameOfPath(const std::wstring& path);

class Win32AppHost : public AppHost {
 public:
  std::wstring path() override;
  std::wstring exeName() override;
  std::wstring title() override { return L"Tolvane"; }
  // GetModuleFileNameW of the program, in its long form.
  std::wstring modulePath() override;

  int formCount() override { return static_cast<int>(forms_.size()); }
  tk::Window* form(int index) override;
  // Runs the window's unload handling (unless it is already unloading) and
  // destroys its window, through the window's Win32 binding.
  void unload(tk::Window& window) override;
  void endProcess() override;

  // A window the program has opened.
  void addForm(tk::Window& window) { forms_.push_back(&window); }

 private:
  std::vector<tk::Window*> forms_;
};

}  // namespace tv

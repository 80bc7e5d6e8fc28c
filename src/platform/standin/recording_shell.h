// shell32 on the stand-in: nothing to open a page with, so the calls are recorded.
#pragma once
#include <string>
#include <vector>

#include "platform/shell.h"

namespace tv {

struct ShellExecuteCall {
  Handle owner;
  std::string operation, file, parameters, directory;
  int showCommand;
  bool operator==(const ShellExecuteCall&) const = default;
};

class RecordingShell : public Shell {
 public:
  Handle ShellExecuteA(Handle owner, const std::string& operation, const std::string& file,
                       const std::string& parameters, const std::string& directory, int showCommand) override {
    calls.push_back({owner, operation, file, parameters, directory, showCommand});
    return result;
  }
  std::vector<ShellExecuteCall> calls;
  // What the call returns: above 32 is success, 2 (SE_ERR_FNF) a failure.
  Handle result = 42;
};

}  // namespace tv

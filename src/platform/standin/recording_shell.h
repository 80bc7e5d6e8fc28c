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
};

class RecordingShell : public Shell {
 public:
  Handle ShellExecuteA(Handle owner, const std::string& operation, const std::string& file,
                       const std::string& parameters, const std::string& directory, int showCommand) override {
    calls.push_back({owner, operation, file, parameters, directory, showCommand});
    return 42;  // what a successful ShellExecute returns: a value above 32
  }
  std::vector<ShellExecuteCall> calls;
};

}  // namespace tv

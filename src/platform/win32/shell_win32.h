// The shell call, straight to shell32.
#pragma once
#include "platform/shell.h"

namespace tv {

class Win32Shell : public Shell {
 public:
  Handle ShellExecuteA(Handle owner, const std::string& operation, const std::string& file,
                       const std::string& parameters, const std::string& directory, int showCommand) override;
};

}  // namespace tv

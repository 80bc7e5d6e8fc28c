// The shell operation the program calls (shell32).
#pragma once
#include <string>

#include "platform/win_types.h"

namespace tv {

inline constexpr int SW_SHOWNORMAL_ = 1;

class Shell {
 public:
  virtual ~Shell() = default;
  // Returns the ShellExecuteA result (greater than 32 on success).
  virtual Handle ShellExecuteA(Handle owner, const std::string& operation, const std::string& file,
                               const std::string& parameters, const std::string& directory, int showCommand) = 0;
};

}  // namespace tv

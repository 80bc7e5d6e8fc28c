/*
 * Hands a launch request straight to shell32 and keeps no state.
 */
#include "platform/win32/shell_win32.h"

#include <windows.h>
#include <shellapi.h>

namespace tv {

Handle Win32Shell::ShellExecuteA(Handle owner, const std::string& operation, const std::string& file,
                                 const std::string& parameters, const std::string& directory, int showCommand) {
  // The result is no real instance handle: above 32 means success, 32 or less is an error code.
  return reinterpret_cast<Handle>(::ShellExecuteA(reinterpret_cast<HWND>(owner), operation.c_str(), file.c_str(),
                                                  parameters.c_str(), directory.c_str(), showCommand));
}

}  // namespace tv

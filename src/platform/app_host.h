// The running program as the window sees it: its file, its open windows, its end.
#pragma once
#include <string>

namespace tv {
namespace tk {
class Window;
}

class AppHost {
 public:
  virtual ~AppHost() = default;
  // The folder of the program file, without a trailing backslash unless it is a root.
  virtual std::wstring path() = 0;
  // The program file's name without its extension.
  virtual std::wstring exeName() = 0;
  // The application's title.
  virtual std::wstring title() = 0;
  // The full path of the running program file, as the system reports it.
  virtual std::wstring modulePath() = 0;

  // The open windows, counted and taken by position from 0.
  virtual int formCount() = 0;
  virtual tk::Window* form(int index) = 0;
  // Closes a window: runs its unload handling unless it is already unloading.
  virtual void unload(tk::Window& window) = 0;
  // Ends the process at once (the stand-in records it and returns).
  virtual void endProcess() = 0;
};

}  // namespace tv

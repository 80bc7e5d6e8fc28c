// The real tolvane.exe, started and driven from this process the way a user or
// another program reaches it: window messages and the registry.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

class RunningProgram {
 public:
  // Starts the program (TOLVANE_EXE) and waits until its window is shown.
  RunningProgram();
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  HWND window() const { return window_; }
  // The program's window thread, as GetGUIThreadInfo reports it: the window
  // with the mouse captured, and whether a move by the mouse is under way.
  GUITHREADINFO windowThread() const;
  // The window or control whose name property is "tolvane:<name>".
  HWND control(const std::wstring& name) const;
  // The full path of the program file, as the system reports it for the process.
  std::wstring imagePath() const;

  // A button press (BM_CLICK); returns when the program has handled it.
  void press(const std::wstring& name);
  // A left click at a point of a windowless control, given in twips inside the
  // named container, as the mouse would make it.
  void clickAt(const std::wstring& container, int xTwips, int yTwips);
  bool checked(const std::wstring& name) const;
  bool enabled(const std::wstring& name) const;
  bool visible(const std::wstring& name) const;
  std::vector<std::wstring> listLines(const std::wstring& name) const;
  int listSelection(const std::wstring& name) const;

  // Closes the window as its close box does and waits for the process to end.
  bool closeAndWait();
  // Tells the program that the user logs off, as Windows does: asks
  // (WM_QUERYENDSESSION), then says the log-off goes ahead (WM_ENDSESSION). Returns the
  // program's answer to the question; the program may end during the second.
  bool askThenLogOff();
  // The two halves of askThenLogOff(), for a test that looks in between.
  bool askToLogOff();
  void logOff();
  // Waits for the process to end by itself.
  bool waitForExit(DWORD milliseconds = 15000);

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

// Sorts status lines in the order of the platform's sorted list box, which
// compares without case and passes over hyphens.
void sortAsTheList(std::vector<std::wstring>& lines);

// A file path given in the environment by the build, as Windows names it.
std::wstring pathFromEnvironment(const char* name);
// Polls until the condition holds; false when it still does not at the deadline.
bool waitFor(const std::function<bool()>& condition, DWORD milliseconds = 15000);

// The program's start-up entry under the current user's Run key, if any.
bool startupEntry(std::wstring* data);
void setStartupEntry(const std::wstring& data);
void removeStartupEntry();

}  // namespace e2e

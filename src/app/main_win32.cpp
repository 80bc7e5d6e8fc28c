// The program's entry point on Windows: builds the real platform and the
// window, runs the start-up, shows the window and runs the message loop; or,
// given switches, previews or runs a quick clean without a window.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/command_line_run.h"
#include "platform/preview/preview_probe_lock.h"
#include "app/form1.h"
#include "platform/failure_report.h"
#include "platform/win32/console_output_win32.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/report_caught_exception.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_binding.h"
#include "platform/win32/win32_platform.h"

namespace {

int runProgram(HINSTANCE instance) {
  tv::Win32Platform system;

  tv::Form1 form(system.platform);
  tv::Win32Binding binding(form.window(), instance);
  if (binding.hwnd() == nullptr) return 1;
  binding.setQuitOnDestroy(true);
  system.app.addForm(form.window());
  try {
    form.load();
  } catch (...) {
    // The user is told nothing; the window opens all the same.
    tv::ReportCaughtException(L"WinMain, loading the window");
  }
  binding.show();

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (binding.translateDialogKey(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

// The arguments after the program's name, split as the C runtime splits them.
std::vector<std::wstring> programArguments() {
  std::vector<std::wstring> arguments;
  int count = 0;
  const tv::UniqueLocalMemory<LPWSTR*> split(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!split) return arguments;
  for (int i = 1; i < count; ++i) arguments.emplace_back(split.get()[i]);
  return arguments;
}

// Ctrl+C, Ctrl+Break, the console closed, a log-off or a shutdown end the
// process (the next handler, the system's, calls ExitProcess): never while a
// preview has a file's delete disposition set, which would delete it.
BOOL WINAPI endingConsole(DWORD) {
  tv::previewProbeLock().lock();  // kept: no probe starts while the process ends
  return FALSE;
}

// The command line: no window, the lines on the console or where they are sent.
int runWithoutWindow(const std::vector<std::wstring>& arguments) {
  SetConsoleCtrlHandler(endingConsole, TRUE);
  tv::ConsoleOutput console;
  const tv::CommandLine command = tv::parseCommandLine(arguments);
  switch (command.mode) {
    case tv::CommandMode::Help: console.outText(tv::usageText()); return tv::kExitDone;
    case tv::CommandMode::UsageError:
      console.err(command.error);
      console.errText(tv::usageText());
      return tv::kExitUsageError;
    default: break;
  }
  try {
    tv::Win32Platform system;
    return tv::runCommandLine(
        system.platform, command,
        {[&](const std::wstring& line) { console.out(line); }, [&](const std::wstring& line) { console.err(line); }});
  } catch (...) {
    tv::ReportCaughtException(L"WinMain, the command line");
    console.err(L"The run stopped on an unexpected error; some items may not be erased.");
    return tv::kExitNotErased;
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // No system error box, whatever fails.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  try {
    // Failures the program goes past are still told to a debugger.
    tv::setFailureCallback(tv::SendFailureToDebugger);
    const std::vector<std::wstring> arguments = programArguments();
    if (!arguments.empty()) return runWithoutWindow(arguments);
    return runProgram(instance);
  } catch (...) {
    tv::ReportCaughtException(L"WinMain");
    return 1;
  }
}

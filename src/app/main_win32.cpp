// The program's entry point on Windows: builds the real platform and the
// window, runs the start-up, shows the window and runs the message loop.
#include <windows.h>

#include "app/form1.h"
#include "platform/win32/report_caught_exception.h"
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

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // No system error box, whatever fails.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  try {
    return runProgram(instance);
  } catch (...) {
    tv::ReportCaughtException(L"WinMain");
    return 1;
  }
}

// The program's entry point on Windows: builds the real platform and the
// window, runs the start-up, shows the window and runs the message loop.
#include <windows.h>

#include "app/form1.h"
#include "platform/platform.h"
#include "platform/win32/app_host_win32.h"
#include "platform/win32/files_win32.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/text_win32.h"
#include "platform/win32/user32_win32.h"
#include "platform/win32/win32_binding.h"

namespace {

int runProgram(HINSTANCE instance) {
  tv::Win32Registry registry;
  tv::Win32Text text;
  tv::Win32Shell shell;
  tv::Win32User32 user32;
  tv::Win32AppHost app;
  tv::Win32Files files;
  tv::Platform platform{registry, text, shell, user32, app, files};

  tv::Form1 form(platform);
  tv::Win32Binding binding(form.window(), instance);
  if (binding.hwnd() == nullptr) return 1;
  binding.setQuitOnDestroy(true);
  app.addForm(form.window());
  try {
    form.load();
  } catch (...) {
    // The program reports nothing; the window opens all the same.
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
    return 1;
  }
}

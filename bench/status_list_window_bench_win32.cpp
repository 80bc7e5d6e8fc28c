// The status list in the real window under a large clean run: one press of the
// quick-clean button whose run adds 100,000 lines, each followed by selecting the
// last line, until the list box on screen shows them all. References measured in
// the same run: the same lines added straight to a sorted LISTBOX with drawing
// held and no per-line selection (the fastest use of the bare control), and the
// naive way (a visible sorted LISTBOX that draws and selects at every line) on a
// smaller count, as lines per second. With the working set the run grew, per
// line, and the process's peak working set after it.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/form1.h"
#include "bench/process_memory.h"
#include "clean/clean_run.h"
#include "cleaners/status_list.h"
#include "platform/win32/win32_binding.h"
#include "platform/win32/win32_platform.h"
#include "status_lines.h"

namespace {

constexpr int kLines = 100000;
constexpr int kNaiveLines = 1000;

template <class F>
double secondsFor(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

HWND sortedListBox(bool visible) {
  return CreateWindowExW(
      WS_EX_CLIENTEDGE, L"LISTBOX", L"",
      WS_OVERLAPPEDWINDOW | LBS_SORT | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | (visible ? WS_VISIBLE : 0), 0, 0, 365,
      93, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

int main() {
  const std::vector<std::wstring> lines = tv::bench::statusLines(kLines);

  tv::Win32Platform system;
  tv::Form1 form(system.platform);
  tv::Win32Binding binding(form.window(), GetModuleHandleW(nullptr));
  form.load();
  binding.show();
  pump();

  // The run: busy look, one pump, the lines, done look; then the list box is brought in step.
  std::vector<tv::RunStep> steps = {{&form.window().get<tv::tk::CheckBox>("chHis"), L"->Deleting History", [&] {
                                       for (const std::wstring& line : lines) tv::addStatusLine(*form.List1, line);
                                     }}};
  form.Command2->onClick = [&] { tv::runClean(form.window(), steps); };
  HWND list = reinterpret_cast<HWND>(binding.handleOf(*form.List1));
  HWND button = reinterpret_cast<HWND>(binding.handleOf(*form.Command2));
  const tv::bench::ProcessMemory before = tv::bench::processMemory();
  const double runSeconds = secondsFor([&] { SendMessageW(button, BM_CLICK, 0, 0); });
  const tv::bench::ProcessMemory after = tv::bench::processMemory();
  const auto shown = SendMessageW(list, LB_GETCOUNT, 0, 0);
  pump();

  HWND bare = sortedListBox(true);
  const double bareSeconds = secondsFor([&] {
    SendMessageW(bare, WM_SETREDRAW, FALSE, 0);
    for (const std::wstring& line : lines) SendMessageW(bare, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageW(bare, LB_SETCURSEL, SendMessageW(bare, LB_GETCOUNT, 0, 0) - 1, 0);
    SendMessageW(bare, WM_SETREDRAW, TRUE, 0);
    UpdateWindow(bare);
  });
  DestroyWindow(bare);

  HWND naive = sortedListBox(true);
  const double naiveSeconds = secondsFor([&] {
    for (int i = 0; i < kNaiveLines; ++i) {
      SendMessageW(naive, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lines[static_cast<size_t>(i)].c_str()));
      SendMessageW(naive, LB_SETCURSEL, SendMessageW(naive, LB_GETCOUNT, 0, 0) - 1, 0);
      UpdateWindow(naive);
    }
  });
  DestroyWindow(naive);

  std::printf("status list, window: one run adding %d lines shown in %.2f s (target < 3 s; list box holds %ld)\n",
              kLines, runSeconds, static_cast<long>(shown));
  std::printf("  working set grown by the run: %.0f bytes/line; peak working set %.1f MiB (%.1f MiB before the run)\n",
              (static_cast<double>(after.workingSet) - static_cast<double>(before.workingSet)) / kLines,
              tv::bench::mebibytes(after.peakWorkingSet), tv::bench::mebibytes(before.workingSet));
  std::printf("  reference, bare sorted LISTBOX, drawing held, no per-line selection: %.2f s; ratio %.2f\n",
              bareSeconds, runSeconds / bareSeconds);
  std::printf(
      "  reference, naive visible LISTBOX selecting every line: %.0f lines/s (%d lines in %.2f s);"
      " the window: %.0f lines/s\n",
      kNaiveLines / naiveSeconds, kNaiveLines, naiveSeconds, kLines / runSeconds);
  return 0;
}

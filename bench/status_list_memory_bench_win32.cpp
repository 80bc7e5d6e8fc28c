// Where the memory of the status list goes under a large clean run: 100,000
// status lines, each way in a process of its own, as working set grown per
// line once they are all in, and at the peak while they went in:
//   model            the list model of a window with no binding
//   listbox          a bare hidden sorted LISTBOX given the lines in order,
//                    as the window gets them (the system's own copy)
//   window           the program's window: one press whose run adds the
//                    lines, the model and its LISTBOX together
// With the exact payload: characters per line.
//   status_list_memory_bench_win32          every way, each in a child process
//   status_list_memory_bench_win32 WAY      one way ("model", "listbox", "window")
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/form1.h"
#include "bench/bench_timing.h"
#include "bench/process_memory.h"
#include "clean/clean_run.h"
#include "cleaners/status_list.h"
#include "platform/toolkit/window.h"
#include "platform/win32/text_win32.h"
#include "platform/win32/win32_binding.h"
#include "platform/win32/win32_platform.h"
#include "status_lines.h"

namespace {

using tv::bench::mebibytes;
using tv::bench::processMemory;
using tv::bench::secondsFor;

constexpr int kLines = 100000;

void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

int compareTexts(tv::Win32Text& text, const std::wstring& a, const std::wstring& b) {
  return text.CompareIgnoreCase(a, b);
}

// Runs `fill` and prints what it added to the working set, per line.
template <class F>
void measure(const char* way, F&& fill) {
  const tv::bench::ProcessMemory before = processMemory();
  const double seconds = secondsFor(fill);
  const tv::bench::ProcessMemory after = processMemory();
  const double grown = static_cast<double>(after.workingSet) - static_cast<double>(before.workingSet);
  const double peak = static_cast<double>(after.peakWorkingSet) - static_cast<double>(before.workingSet);
  std::printf("  %-16s %6.0f bytes/line (peak %6.0f bytes/line), working set %6.1f -> %6.1f MiB, %.2f s\n", way,
              grown / kLines, peak / kLines, mebibytes(before.workingSet), mebibytes(after.workingSet), seconds);
  std::fflush(stdout);
}

void fillModel(const std::vector<std::wstring>& lines) {
  tv::Win32Text text;
  tv::tk::Window window{"Form1", {0, 0, 9630, 6930}, [&text](const std::wstring& a, const std::wstring& b) {
                          return compareTexts(text, a, b);
                        }};
  auto& list = window.add<tv::tk::ListBox>(window, "List1", tv::tk::Twips{240, 3240, 5475, 1395}, true);
  measure("model", [&] {
    for (const std::wstring& line : lines) tv::addStatusLine(list, line);
  });
}

void fillListBox(std::vector<std::wstring> lines) {
  tv::Win32Text text;
  std::stable_sort(lines.begin(), lines.end(),
                   [&text](const std::wstring& a, const std::wstring& b) { return compareTexts(text, a, b) < 0; });
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_SORT | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL, 0, 0,
                              365, 93, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  measure("listbox", [&] {
    for (const std::wstring& line : lines)
      SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(line.c_str()));
  });
  DestroyWindow(list);
}

void fillWindow(const std::vector<std::wstring>& lines) {
  tv::Win32Platform system;
  tv::Form1 form(system.platform);
  tv::Win32Binding binding(form.window(), GetModuleHandleW(nullptr));
  form.load();
  binding.show();
  pump();
  std::vector<tv::RunStep> steps = {{&form.window().get<tv::tk::CheckBox>("chHis"), L"->Deleting History", [&] {
                                       for (const std::wstring& line : lines) tv::addStatusLine(*form.List1, line);
                                     }}};
  form.Command2->onClick = [&] { tv::runClean(form.window(), steps); };
  HWND button = reinterpret_cast<HWND>(binding.handleOf(*form.Command2));
  measure("window", [&] { SendMessageW(button, BM_CLICK, 0, 0); });
}

void payload(const std::vector<std::wstring>& lines) {
  double characters = 0;
  for (const std::wstring& line : lines) characters += static_cast<double>(line.size());
  std::printf("  payload: %.1f characters per line (%.0f bytes with its end)\n", characters / kLines,
              (characters / kLines + 1) * sizeof(wchar_t));
}

int runWay(const char* way) {
  const std::vector<std::wstring> lines = tv::bench::statusLines(kLines);
  if (!std::strcmp(way, "model"))
    fillModel(lines);
  else if (!std::strcmp(way, "listbox"))
    fillListBox(lines);
  else if (!std::strcmp(way, "window"))
    fillWindow(lines);
  else if (!std::strcmp(way, "payload"))
    payload(lines);
  else
    return 2;
  return 0;
}

// Each way in a fresh process, so that no way reuses the heap another left.
int runEveryWay() {
  std::printf("status list memory, %d lines:\n", kLines);
  std::fflush(stdout);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  for (const wchar_t* way : {L"payload", L"model", L"listbox", L"window"}) {
    std::wstring command = L"\"" + std::wstring(self) + L"\" " + way;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
      std::printf("  %ls: could not start\n", way);
      continue;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return argc > 1 ? runWay(argv[1]) : runEveryWay(); }

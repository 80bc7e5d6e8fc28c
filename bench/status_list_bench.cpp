// The status list under a large clean run: adding 100,000 lines to the sorted
// list model of a window with no binding, each followed by selecting the last
// line as the program does, against inserting the same lines into a plain
// sorted std::vector with the same comparison. The comparison is the platform's:
// the system's on Windows, the stand-in's elsewhere. With the working set the
// list's lines took, per line, against the reference's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "bench/process_memory.h"
#include "platform/toolkit/window.h"
#include "status_lines.h"

#ifdef _WIN32
#include "platform/win32/text_win32.h"
using PlatformText = tv::Win32Text;
#else
#include "platform/standin/text_standin.h"
using PlatformText = tv::StandinText;
#endif

namespace {

using tv::bench::median;
using tv::bench::secondsFor;

constexpr int kLines = 100000;

}  // namespace

int main() {
  const std::vector<std::wstring> lines = tv::bench::statusLines(kLines);
  PlatformText text;
  auto compare = [&text](const std::wstring& a, const std::wstring& b) { return text.CompareIgnoreCase(a, b); };

  // The working set grown while the lines went in; the list lives on while the
  // reference fills, so neither reuses memory the other gave back.
  auto grownPerLine = [](const tv::bench::ProcessMemory& before) {
    return (static_cast<double>(tv::bench::processMemory().workingSet) - static_cast<double>(before.workingSet)) /
           kLines;
  };

  std::size_t listed = 0;
  double listBytes = 0;
  tv::tk::Window window{"Form1", {0, 0, 9630, 6930}, compare};
  auto& list = window.add<tv::tk::ListBox>(window, "List1", tv::tk::Twips{240, 3240, 5475, 1395}, true);
  const double listSeconds = secondsFor([&] {
    const tv::bench::ProcessMemory before = tv::bench::processMemory();
    for (const std::wstring& line : lines) {
      list.addItem(line);
      list.setListIndex(list.listCount() - 1);
    }
    listBytes = grownPerLine(before);
    listed = static_cast<std::size_t>(list.listCount());
  });

  std::size_t referenced = 0;
  double referenceBytes = 0;
  std::vector<std::wstring> sorted;
  const double referenceSeconds = secondsFor([&] {
    const tv::bench::ProcessMemory before = tv::bench::processMemory();
    for (const std::wstring& line : lines) {
      const auto at = std::upper_bound(sorted.begin(), sorted.end(), line,
                                       [&](const std::wstring& a, const std::wstring& b) { return compare(a, b) < 0; });
      sorted.insert(at, line);
    }
    referenceBytes = grownPerLine(before);
    referenced = sorted.size();
  });

  std::printf(
      "status list, headless: %zu lines %.2f s; sorted std::vector reference %.2f s; ratio %.2f"
      " (target <= 2)\n",
      listed, listSeconds, referenceSeconds, listSeconds / referenceSeconds);
  std::printf("  working set grown: list %.0f bytes/line; reference %.0f bytes/line\n", listBytes, referenceBytes);
  if (referenced != listed) std::printf("the reference holds %zu lines\n", referenced);
  return 0;
}

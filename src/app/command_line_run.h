// The command line's quick clean and its preview: the window's own Form1, its
// cleaners and its run, on the headless binding, with no window shown. The
// preview runs them on a platform that records each change instead of making
// it, so it lists exactly what the clean would erase, in the same order.
#pragma once
#include <functional>
#include <string>

#include "app/command_line.h"
#include "platform/platform.h"

namespace tv {

struct CommandOutput {
  // Each status line, as the run adds it (standard output), its control
  // characters escaped (visible_text.h).
  std::function<void(const std::wstring& line)> line;
  // Each item that could not be erased, escaped alike, then the summary
  // (standard error).
  std::function<void(const std::wstring& line)> error;
};

// Runs a Preview or Clean command on the system; returns the exit status:
// kExitDone, or kExitNotErased when an item found could not be erased (for a
// preview: would not be, as far as can be told without erasing). An item is
// what the status list reports with "-->" or the watch names as not erased
// (see platform/watch): a file left in a folder the clean emptied counts,
// whatever kept it, unless it is left on purpose. Standard error ends with
// the summary line (run_summary.h). The start-up entry is never written or
// removed.
int runCommandLine(Platform& system, const CommandLine& command, const CommandOutput& output);

}  // namespace tv

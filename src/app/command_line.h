// The program's command line: with no argument it opens its window; otherwise
// it previews or runs a quick clean of the options the switches select,
// without a window.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "clean/clean_options.h"

namespace tv {

enum class CommandMode {
  Window,      // no argument: the window, as ever
  Preview,     // /preview: what a clean would erase, nothing changed
  Clean,       // /clean: the quick clean, without a window
  Help,        // /?: the usage, on standard output
  UsageError,  // anything else: the usage, on standard error
};

// Exit statuses of the command line.
inline constexpr int kExitDone = 0;        // every item found was erased (or listed)
inline constexpr int kExitNotErased = 1;   // some item could not be erased
inline constexpr int kExitUsageError = 2;  // the command line could not be understood

struct CommandLine {
  CommandMode mode = CommandMode::Window;
  // One flag per clean option, in the order of kCleanOptions.
  std::array<bool, kCleanOptions.size()> selected{};
  // What was wrong with the command line (UsageError).
  std::wstring error;
};

// Reads the arguments after the program's name. Switches start with "/" or
// "-" and are case-insensitive; no selection switch selects the options the
// window ticks when it first starts (startsTicked).
CommandLine parseCommandLine(const std::vector<std::wstring>& arguments);

// The text /? shows: every switch, the exit statuses and the output.
std::wstring usageText();

}  // namespace tv

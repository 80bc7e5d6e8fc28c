/*
 * Turns the program's arguments into a CommandLine and writes the help text, both from the tables
 * of options and groups, so a new table entry gets its switch and its help line without a change
 * here. Parsing takes one pass over the arguments, and the first one it cannot accept ends it with
 * a usage error. What depends on several switches together, such as help, a missing mode or the
 * default selection, is settled after that pass.
 */
#include "app/command_line.h"

#include <string_view>

#include "platform/ascii_case.h"

namespace tv {
namespace {

// Selects what a selection switch names; false when it names nothing.
bool select(std::wstring_view name, CommandLine& command) {
  // The comparison is exact and the caller passes the name in lower case, so a table name with a
  // capital letter would never match. Options are tried before groups and would win a shared name.
  for (const CleanOption& option : kCleanOptions)
    if (name == option.switchName) return command.selected[indexOf(option)] = true;
  for (const OptionGroup& group : kOptionGroups) {
    if (name != group.switchName) continue;
    // Flags are only ever set, so selections add up, and naming an option beside its own group
    // does no harm.
    for (const CleanOption* member : membersOf(group.group)) command.selected[indexOf(*member)] = true;
    return true;
  }
  return false;
}

// Starts from a fresh CommandLine, so selections read before the error are dropped.
CommandLine usageError(std::wstring error) {
  CommandLine command;
  command.mode = CommandMode::UsageError;
  command.error = std::move(error);
  return command;
}

// Text already as wide as the column comes back unchanged: at width 16, "/web" gets 12 spaces, but
// a switch name of 15 letters gets none.
std::wstring padded(std::wstring text, std::size_t width) {
  if (text.size() < width) text.resize(width, L' ');
  return text;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::wstring>& arguments) {
  CommandLine command;
  bool help = false, selection = false, modeGiven = false;
  for (const std::wstring& argument : arguments) {
    if (argument.size() < 2 || (argument[0] != L'/' && argument[0] != L'-'))
      return usageError(L"not a switch: \"" + argument + L"\"");
    // Just one leading character is removed: "/Preview" becomes "preview", while "--clean" becomes
    // "-clean" and is refused as unknown.
    const std::wstring name = lowerAscii(std::wstring_view(argument).substr(1));
    if (name == L"?" || name == L"help") {
      help = true;
    } else if (name == L"preview" || name == L"clean") {
      const CommandMode mode = name == L"preview" ? CommandMode::Preview : CommandMode::Clean;
      // Repeating the same mode is accepted. modeGiven is tested first because command.mode starts
      // as Window, which would differ from either mode.
      if (modeGiven && command.mode != mode) return usageError(L"/preview and /clean exclude each other");
      command.mode = mode;
      modeGiven = true;
    } else if (select(name, command)) {
      selection = true;
    } else {
      return usageError(L"unknown switch: " + argument);
    }
  }
  // Help wins over a mode or its absence, but not over a bad switch, which has already returned
  // from the loop.
  if (help) {
    command.mode = CommandMode::Help;
    return command;
  }
  if (!modeGiven) {
    if (arguments.empty()) return command;  // the window
    return usageError(L"a selection needs /preview or /clean");
  }
  // The defaults apply only when nothing was selected, so "/preview /web" previews that group
  // alone.
  if (!selection)
    for (const CleanOption& option : kCleanOptions) command.selected[indexOf(option)] = startsTicked(option);
  return command;
}

std::wstring usageText() {
  std::wstring text =
      L"Tolvane erases the traces a user leaves behind.\r\n"
      L"\r\n"
      L"  tolvane.exe                       opens the window\r\n"
      L"  tolvane.exe /preview [selection]  lists what a quick clean would erase and changes nothing\r\n"
      L"  tolvane.exe /clean [selection]    runs the quick clean without opening the window\r\n"
      L"  tolvane.exe /?                    shows this text\r\n"
      L"\r\n"
      L"Selection: any of these switches; none selects what the window ticks when it first starts\r\n"
      L"(every option but today's browsers').\r\n";
  // Each group's row lists its members' switches, and the rows of the single options follow in
  // table order.
  for (const OptionGroup& group : kOptionGroups) {
    std::wstring members;
    for (const CleanOption* member : membersOf(group.group)) members += L" /" + std::wstring(member->switchName);
    text += L"  " + padded(L"/" + std::wstring(group.switchName), 16) + L"the " + group.name + L" options:" + members +
            L"\r\n";
  }
  for (const CleanOption& option : kCleanOptions)
    text += L"  " + padded(L"/" + std::wstring(option.switchName), 16) + option.caption + L"\r\n";
  text +=
      L"Switches may start with \"-\" instead of \"/\" and are read without regard to case.\r\n"
      L"The start-up entry is never written or removed from the command line.\r\n"
      L"\r\n"
      L"Output: the lines of the status list, each as the clean writes it: \"->Deleting ...\"\r\n"
      L"before each option, \"-->\" and the item for each item erased (for /preview: each item\r\n"
      L"a clean would erase), \"->Completed<-\" at the end. Items that could not be erased are\r\n"
      L"named on standard error, which ends with a count of the items erased and not erased,\r\n"
      L"in all and per group. The lines go to the console the program was started from,\r\n"
      L"in the console's code page, or to the file or pipe its output is redirected to, in\r\n"
      L"the system's ANSI code page. From cmd.exe, \"start /wait tolvane.exe /clean\" waits\r\n"
      L"for the program, so that %ERRORLEVEL% holds its exit status.\r\n"
      L"\r\n"
      L"Exit status: " +
      std::to_wstring(kExitDone) + L" every item found was erased (or, for /preview, listed); " +
      std::to_wstring(kExitNotErased) + L" some item could not be erased;\r\n" + L"             " +
      std::to_wstring(kExitUsageError) + L" the command line was not understood.\r\n";
  return text;
}

}  // namespace tv

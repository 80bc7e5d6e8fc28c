#include "app/command_line_run.h"

#include <optional>

#include "app/form1.h"
#include "platform/preview/preview_platform.h"
#include "platform/toolkit/headless_binding.h"
#include "platform/watch/watched_platform.h"

namespace tv {

int runCommandLine(Platform& system, const CommandLine& command, const CommandOutput& output) {
  const bool preview = command.mode == CommandMode::Preview;
  std::optional<PreviewPlatform> recorded;
  if (preview) recorded.emplace(system);
  WatchedPlatform watched(preview ? recorded->platform : system);

  // The window's start-up, then the command's ticks instead of the user's.
  Form1 form(watched.platform);
  HeadlessBinding screen(form.window());
  form.load();
  for (std::size_t i = 0; i < kCleanOptions.size(); ++i)
    form.window().get<tk::CheckBox>(kCleanOptions[i].box).setValue(command.selected[i] ? 1 : 0);

  form.List1->onLineAdded = output.line;
  form.Command2->onClick();  // the quick-clean button's run
  form.List1->onLineAdded = nullptr;

  const std::wstring label = preview ? L"Would not be erased: " : L"Not erased: ";
  const std::vector<std::string> notErased = watched.notErasedItems();
  for (const std::string& item : notErased) output.error(label + system.text.FromAnsi(item));
  return notErased.empty() ? kExitDone : kExitNotErased;
}

}  // namespace tv

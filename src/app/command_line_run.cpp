#include "app/command_line_run.h"

#include <optional>

#include "app/form1.h"
#include "app/run_summary.h"
#include "app/visible_text.h"
#include "platform/preview/preview_platform.h"
#include "platform/toolkit/headless_binding.h"
#include "platform/watch/watched_platform.h"

namespace tv {

int runCommandLine(Platform& system, const CommandLine& command, const CommandOutput& output) {
  const bool preview = command.mode == CommandMode::Preview;
  std::optional<PreviewPlatform> recorded;
  if (preview) recorded.emplace(system);
  WatchedPlatform watched(preview ? recorded->platform : system);

  // The window's start-up, then the command's ticks instead of the user's:
  // the ticks the window remembers are neither read nor written.
  Form1 form(watched.platform);
  HeadlessBinding screen(form.window());
  form.load(Form1::RememberedTicks::Ignore, &command.selected);

  // Each option's line opens its group's section: what is met from there on,
  // erased or not, is counted in that group.
  RunCounts counts;
  form.List1->onLineAdded = [&](const std::wstring& line) {
    if (const int group = groupOfStatusLine(line); group >= 0) watched.notErased.beginSection(group);
    const int section = watched.notErased.section();
    if (line.starts_with(L"-->") && section >= 0) ++counts.erased[static_cast<std::size_t>(section)];
    output.line(visibleText(line));  // one item, one line
  };
  form.Command2->onClick();  // the quick-clean button's run
  form.List1->onLineAdded = nullptr;
  watched.notErased.beginSection(NotErased::kNoSection);

  const std::wstring label = preview ? L"Would not be erased: " : L"Not erased: ";
  const std::vector<NotErased::Item> notErased = watched.notErasedItems();
  for (const NotErased::Item& item : notErased) {
    output.error(label + visibleText(system.text.FromAnsi(item.text)));
    if (item.section < 0) {
      ++counts.notErasedElsewhere;
      continue;
    }
    const auto group = static_cast<std::size_t>(item.section);
    ++counts.notErased[group];
    // A list value keeps the line its text got before its deletion failed.
    if (item.listed && counts.erased[group] > 0) --counts.erased[group];
  }
  output.error(summaryLine(counts, preview));
  return notErased.empty() ? kExitDone : kExitNotErased;
}

}  // namespace tv

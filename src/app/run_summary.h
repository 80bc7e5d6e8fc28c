// The line the command line ends standard error with: how many items a clean
// erased and how many it could not, in all and per option group, so that a
// log says at a glance what happened. The wording is kept stable for the
// programs that read such logs:
//   Erased 12 items (Windows 7, Browser 5, Programs 0, Web browsers 0); not erased 1 (Windows 1, Browser 0,
//   Programs 0, Web browsers 0).
//   Would erase 12 items (...); would not erase 1 (...).       (a preview)
#pragma once
#include <array>
#include <string>

#include "clean/option_groups.h"

namespace tv {

struct RunCounts {
  // By option group, in the order of kOptionGroups.
  std::array<int, kOptionGroups.size()> erased{}, notErased{};
  // Not erased and in no group (met outside every option); part of the total.
  int notErasedElsewhere = 0;
};

std::wstring summaryLine(const RunCounts& counts, bool preview);

// The option group whose option begins with this status line
// ("->Deleting Temp Files"), or -1 for any other line.
int groupOfStatusLine(const std::wstring& line);

}  // namespace tv

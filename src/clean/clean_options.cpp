/*
 * Collects one group's rows from the option table, as pointers into that static table.
 */
#include "clean/clean_options.h"

namespace tv {

std::vector<const CleanOption*> membersOf(Group group) {
  std::vector<const CleanOption*> members;
  for (const CleanOption& option : kCleanOptions)
    if (option.group == group) members.push_back(&option);
  return members;
}

}  // namespace tv

#include "clean/clean_options.h"

#include <stdexcept>

namespace tv {

const CleanOption& cleanOption(std::string_view box) {
  for (const CleanOption& option : kCleanOptions)
    if (box == option.box) return option;
  throw std::out_of_range("no clean option has this box");
}

std::vector<const CleanOption*> membersOf(Group group) {
  std::vector<const CleanOption*> members;
  for (const CleanOption& option : kCleanOptions)
    if (option.group == group) members.push_back(&option);
  return members;
}

}  // namespace tv

#include "clean/clean_options.h"

#include <stdexcept>

namespace tv {

const CleanOption& cleanOption(std::string_view box) {
  for (const CleanOption& option : kCleanOptions)
    if (box == option.box) return option;
  throw std::out_of_range("no clean option has this box");
}

}  // namespace tv

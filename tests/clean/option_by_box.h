// The clean option a test names by its check box.
#pragma once
#include <stdexcept>
#include <string_view>

#include "clean/clean_options.h"
#include "tests/clean/option_by_box.h"

namespace tv {

inline const CleanOption& cleanOption(std::string_view box) {
  for (const CleanOption& option : kCleanOptions)
    if (box == option.box) return option;
  throw std::out_of_range("no clean option has this box");
}

}  // namespace tv

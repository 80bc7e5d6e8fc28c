// Truth values as the window keeps them and the start-up routines return them:
// 16-bit, 0 false and -1 true.
#pragma once
#include <cstdint>

namespace tv {

using TruthValue = std::int16_t;
inline constexpr TruthValue kFalse = 0;
inline constexpr TruthValue kTrue = -1;

}  // namespace tv

// Timing for the benchmarks: wall-clock seconds of one piece of work, and the
// median of several rounds.
#pragma once
#include <algorithm>
#include <chrono>
#include <vector>

namespace tv::bench {

template <class F>
double secondsFor(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace tv::bench

// The process's memory for the benchmarks: its working set now and at its
// peak, in bytes (GetProcessMemoryInfo on Windows, /proc/self/status elsewhere).
#pragma once
#include <cstddef>

#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>
#else
#include <cstdio>
#include <cstring>
#endif

namespace tv::bench {

struct ProcessMemory {
  std::size_t workingSet = 0;
  std::size_t peakWorkingSet = 0;
};

inline ProcessMemory processMemory() {
  ProcessMemory memory;
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
    memory.workingSet = counters.WorkingSetSize;
    memory.peakWorkingSet = counters.PeakWorkingSetSize;
  }
#else
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    unsigned long kib = 0;
    while (std::fgets(line, sizeof line, status)) {
      if (std::sscanf(line, "VmRSS: %lu kB", &kib) == 1) memory.workingSet = kib * 1024;
      if (std::sscanf(line, "VmHWM: %lu kB", &kib) == 1) memory.peakWorkingSet = kib * 1024;
    }
    std::fclose(status);
  }
#endif
  return memory;
}

inline double mebibytes(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace tv::bench

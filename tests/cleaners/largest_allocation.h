// The largest block the heap hands out while some code runs, where the build
// can tell: AddressSanitizer's allocator calls a hook on every allocation.
// Elsewhere the code just runs and there is no answer.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#define TOLVANE_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_HEAP_HOOKS 1
#endif
#endif

#ifdef TOLVANE_HEAP_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace tv {
namespace heap_watch {

inline bool watching = false;
inline std::size_t largest = 0;
inline void noteAllocation(const volatile void*, std::size_t size) {
  if (watching && size > largest) largest = size;
}
inline void noteFree(const volatile void*) {}

}  // namespace heap_watch

inline std::optional<std::size_t> largestAllocationDuring(const std::function<void()>& run) {
#ifdef TOLVANE_HEAP_HOOKS
  // Hooks cannot be taken off again: one pair for the whole process.
  static const bool installed =
      __sanitizer_install_malloc_and_free_hooks(heap_watch::noteAllocation, heap_watch::noteFree) != 0;
  heap_watch::largest = 0;
  heap_watch::watching = true;
  run();
  heap_watch::watching = false;
  if (installed) return heap_watch::largest;
  return std::nullopt;
#else
  run();
  return std::nullopt;
#endif
}

}  // namespace tv

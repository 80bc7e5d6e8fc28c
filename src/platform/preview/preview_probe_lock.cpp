/*
 * Gives the whole process one mutex, made on first use.
 */
#include "platform/preview/preview_probe_lock.h"

namespace tv {

std::mutex& previewProbeLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace tv

// Held while the preview has a delete disposition set on a real file, between
// setting it and taking it back: whatever ends the process on purpose (the
// console's Ctrl+C, its closing, a log-off) takes it first, so that the
// process never ends with the mark still set and the file gone with it.
#pragma once
#include <mutex>

namespace tv {

std::mutex& previewProbeLock();

}  // namespace tv

// The calls a preview refused, in order: each would have acted outside the
// program (opened a page, moved a window, ended the process), so none was
// passed on.
#pragma once
#include <string>
#include <vector>

namespace tv {

class PreviewRefusals {
 public:
  void add(std::string call) { calls_.push_back(std::move(call)); }
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  std::vector<std::string> calls_;
};

}  // namespace tv

// shell32 in a preview. Every shell operation acts outside the program (opens
// a document, a page, another program), so each is refused the way the system
// refuses one it may not run: SE_ERR_ACCESSDENIED, nothing started.
#pragma once
#include <string>

#include "platform/preview/preview_refusals.h"
#include "platform/shell.h"

namespace tv {

inline constexpr Handle SE_ERR_ACCESSDENIED_ = 5;

class PreviewShell : public Shell {
 public:
  explicit PreviewShell(PreviewRefusals& refusals) : refusals_(refusals) {}

  Handle ShellExecuteA(Handle /*owner*/, const std::string& operation, const std::string& file,
                       const std::string& /*parameters*/, const std::string& /*directory*/,
                       int /*showCommand*/) override {
    refusals_.add("ShellExecuteA " + operation + " " + file);
    return SE_ERR_ACCESSDENIED_;
  }

 private:
  PreviewRefusals& refusals_;
};

}  // namespace tv

// The test prefix's https handler, pointed at the recorder (TOLVANE_URL_RECORDER)
// while an object of this class lives, so an address the program opens is
// written to a file instead of reaching a browser. Only ever used in the
// suite's own Wine prefix; the previous handler comes back at the end.
#pragma once
#include <string>
#include <vector>

namespace e2e {

class RecordingUrlHandler {
 public:
  RecordingUrlHandler();
  ~RecordingUrlHandler();
  RecordingUrlHandler(const RecordingUrlHandler&) = delete;
  RecordingUrlHandler& operator=(const RecordingUrlHandler&) = delete;

  // Whether the system now finds the recorder for https addresses.
  bool registered() const;
  // The addresses opened so far, in order.
  std::vector<std::string> addresses() const;

 private:
  std::wstring command_;
  std::wstring previous_;
  bool hadPrevious_ = false;
  std::wstring record_;
};

}  // namespace e2e

// The page tabs. Pages switch only by showing and hiding the two upper panels:
// About lies over Clean, both over Home, which is never hidden.
#include "app/form1.h"

namespace tv {

void Form1::wirePages() {
  window_.get("Label7").onClick = [this] {  // Home
    Picture8->setVisible(false);
    Picture4->setVisible(false);
  };
  window_.get("Label18").onClick = [this] {  // Clean
    Picture8->setVisible(false);
    Picture4->setVisible(true);
  };
  // About covers whatever page was shown; the Clean panel is left as it is.
  window_.get("Label17").onClick = [this] { Picture8->setVisible(true); };
}

}  // namespace tv

// The directory and file list boxes the window keeps unseen as folder listings.
// Their listing (path, entries, refresh, Change) comes with the folder cleaner.
#pragma once
#include "platform/toolkit/control.h"

namespace tv::tk {

class DirListBox : public Control {
 public:
  DirListBox(std::string name, Control* parent, Twips place) : Control(Kind::DirListBox, std::move(name), parent, place) {}
};

class FileListBox : public Control {
 public:
  FileListBox(std::string name, Control* parent, Twips place)
      : Control(Kind::FileListBox, std::move(name), parent, place) {}
};

}  // namespace tv::tk

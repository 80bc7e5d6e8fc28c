// The LevelDB stores of the stand-in platform: the host's files of the folder
// a Windows path maps to, each reached with openat relative to the folder's
// own descriptor, never through a link (O_NOFOLLOW), a regular file with one
// name (st_nlink 1); renamed with renameat within the folder; the LOCK taken
// as an open file description's lock (F_OFD_SETLK), which another open of it
// in this process (a test's browser) holds against us as another process
// would. On a host without these calls (Windows) no store is opened.
#pragma once
#include "platform/level_stores.h"
#include "platform/standin/files_standin.h"
#include "platform/text.h"

namespace tv {

class StandinLevelStores : public LevelStores {
 public:
  StandinLevelStores(StandinFiles& files, Text& text) : files_(files), text_(text) {}

  std::unique_ptr<StoreEnv> envToChange(const std::wstring& path, const std::wstring& final) override;
  std::unique_ptr<StoreEnv> envToRead(const std::wstring& path, const std::wstring& final) override;
  void leftAlone(const std::wstring&) override {}

 private:
  std::unique_ptr<StoreEnv> envFor(const std::wstring& path, const std::wstring& final, bool readOnly);

  StandinFiles& files_;
  Text& text_;
};

}  // namespace tv

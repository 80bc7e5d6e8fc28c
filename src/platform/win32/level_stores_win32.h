// The LevelDB stores of the real backend. The store's folder is held open
// (no deletion shared, so it stays where it was checked) and each file is
// opened by its exact name in it with FILE_FLAG_OPEN_REPARSE_POINT, then
// checked through its handle: no folder, no reparse point, a single name
// (GetFileInformationByHandle), and its final path the folder's and its name
// (which also catches a link Wine shows as a plain file). New files are made
// with CREATE_NEW only where no entry has the name; files are renamed through
// their handle (FileRenameInfo, relative to the held folder) and removed
// through it (FileDispositionInfo); the LOCK is taken with LockFileEx.
#pragma once
#include "platform/level_stores.h"

namespace tv {

class Win32LevelStores : public LevelStores {
 public:
  std::unique_ptr<StoreEnv> envToChange(const std::wstring& path, const std::wstring& final) override;
  std::unique_ptr<StoreEnv> envToRead(const std::wstring& path, const std::wstring& final) override;
  void leftAlone(const std::wstring&) override {}
};

}  // namespace tv

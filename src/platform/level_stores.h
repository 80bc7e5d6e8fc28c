// The LevelDB stores other programs keep (today's browsers' Local Storage and
// per-tab storage, shared by sites and extensions): each reached only through
// an Env of the program's own, made for one folder the program has checked,
// so that every file LevelDB opens, creates, renames, deletes or locks for the
// store is a plain file of that folder reached by its exact name at the
// moment of use (DESIGN.md, rules 1 and 11).
#pragma once
#include <memory>
#include <string>

#include <leveldb/env.h>

namespace tv {

// An Env for one store. LevelDB is given kStoreName as the store's name: every
// file it asks for is "store/<name>", a plain name of the checked folder.
class StoreEnv : public leveldb::Env {
 public:
  static constexpr const char* kStoreName = "store";
  // LockFile found the store's LOCK held by another program (a browser that runs).
  virtual bool lockHeld() const = 0;
};

class LevelStores {
 public:
  virtual ~LevelStores() = default;
  // An Env for the store in the folder at `path` (a full Windows path), whose
  // final path is `final` ("C:\...", as the folder's checks found it), to be
  // changed. Nothing when the folder there now is not that folder.
  virtual std::unique_ptr<StoreEnv> envToChange(const std::wstring& path, const std::wstring& final) = 0;
  // The same to read the store in place: every write, new file, rename and
  // removal is refused, and the LOCK is only tried, never made.
  virtual std::unique_ptr<StoreEnv> envToRead(const std::wstring& path, const std::wstring& final) = 0;
  // A store the clean left alone (held by a browser that runs, damaged, of a
  // layout the program does not know): nothing in the backends, named by the
  // command line's watch.
  virtual void leftAlone(const std::wstring& item) = 0;
};

}  // namespace tv

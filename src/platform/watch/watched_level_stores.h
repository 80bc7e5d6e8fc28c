// The LevelDB stores, passed through unchanged and watched: a store the clean
// left alone is named at once.
#pragma once
#include "platform/level_stores.h"
#include "platform/text.h"
#include "platform/watch/not_erased.h"

namespace tv {

class WatchedLevelStores : public LevelStores {
 public:
  WatchedLevelStores(LevelStores& inner, Text& text, NotErased& notErased)
      : inner_(inner), text_(text), notErased_(notErased) {}

  std::unique_ptr<StoreEnv> envToChange(const std::wstring& path, const std::wstring& final) override {
    return inner_.envToChange(path, final);
  }
  std::unique_ptr<StoreEnv> envToRead(const std::wstring& path, const std::wstring& final) override {
    return inner_.envToRead(path, final);
  }
  void leftAlone(const std::wstring& item) override {
    notErased_.add(text_.ToAnsi(item));
    inner_.leftAlone(item);
  }

 private:
  LevelStores& inner_;
  Text& text_;
  NotErased& notErased_;
};

}  // namespace tv

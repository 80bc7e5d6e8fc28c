// Owns one open registry key and closes it when it goes. Null is "no key";
// closing a predefined root is harmless, as RegCloseKey succeeds on one.
#pragma once
#include <windows.h>

#include <utility>

namespace tv {

class UniqueHkey {
 public:
  UniqueHkey() noexcept = default;
  explicit UniqueHkey(HKEY key) noexcept : key_(key) {}
  ~UniqueHkey() { reset(); }

  UniqueHkey(const UniqueHkey&) = delete;
  UniqueHkey& operator=(const UniqueHkey&) = delete;
  UniqueHkey(UniqueHkey&& other) noexcept : key_(other.release()) {}
  UniqueHkey& operator=(UniqueHkey&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  HKEY get() const noexcept { return key_; }
  explicit operator bool() const noexcept { return key_ != nullptr; }

  // For an out-parameter: closes the key held, then hands out the empty slot.
  HKEY* put() noexcept {
    reset();
    return &key_;
  }
  HKEY release() noexcept { return std::exchange(key_, nullptr); }
  void reset(HKEY key = nullptr) noexcept {
    if (key_ != nullptr) ::RegCloseKey(key_);
    key_ = key;
  }

 private:
  HKEY key_ = nullptr;
};

}  // namespace tv

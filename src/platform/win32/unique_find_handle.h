// Owns one file search (FindFirstFileA) and closes it when it goes. The
// invalid value is INVALID_HANDLE_VALUE, not null.
#pragma once
#include <windows.h>

#include <utility>

namespace tv {

class UniqueFindHandle {
 public:
  UniqueFindHandle() noexcept = default;
  explicit UniqueFindHandle(HANDLE find) noexcept : find_(find) {}
  ~UniqueFindHandle() { reset(); }

  // Two copies would close the same search twice, so ownership can only move.
  UniqueFindHandle(const UniqueFindHandle&) = delete;
  UniqueFindHandle& operator=(const UniqueFindHandle&) = delete;
  UniqueFindHandle(UniqueFindHandle&& other) noexcept : find_(other.release()) {}
  UniqueFindHandle& operator=(UniqueFindHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  HANDLE get() const noexcept { return find_; }
  explicit operator bool() const noexcept { return find_ != INVALID_HANDLE_VALUE; }
  // The caller must close the handle from here on; the destructor finds nothing left to close.
  HANDLE release() noexcept { return std::exchange(find_, INVALID_HANDLE_VALUE); }
  // Closes the search held, if any, before taking the new one, so one object owns at most one
  // search. Without an argument it only closes.
  void reset(HANDLE find = INVALID_HANDLE_VALUE) noexcept {
    if (find_ != INVALID_HANDLE_VALUE) ::FindClose(find_);
    find_ = find;
  }

 private:
  HANDLE find_ = INVALID_HANDLE_VALUE;
};

}  // namespace tv

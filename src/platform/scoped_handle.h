// Holds one handle of a platform interface and closes it through that
// interface when it goes, so a test that records the calls still sees the
// close. `close()` closes early and returns the result where a caller needs it.
#pragma once
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/failure_report.h"

namespace tv {

// Traits name the interface (Api), the handle type (Handle), how to close one
// (static close(Api&, Handle)) and, for a close with a result, what close()
// returns when nothing is held (kNothingHeld).
//
// A close with a result may also say when it failed (static bool failed(Result))
// and the call's name (kCloseOperation). A close the destructor makes has no
// caller to hand its result to; when it fails, it is reported
// (reportIgnoredFailure) with the error: the traits' static
// error(Api&, Result) where they give one (a BOOL close's last error), else the
// result itself.
template <class Traits>
class ScopedHandle {
 public:
  using Api = typename Traits::Api;
  using HandleType = typename Traits::Handle;
  using Result = decltype(Traits::close(std::declval<Api&>(), HandleType{}));

  explicit ScopedHandle(Api& api, HandleType handle = {}) : api_(&api), handle_(handle) {}
  ~ScopedHandle() {
    try {
      closeAndReport();
    } catch (...) {  // a close that throws must not end the program from a destructor
      reportCaughtException(closeOperation());
    }
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  // Moved, the handle goes with it: one owner closes it, once.
  ScopedHandle(ScopedHandle&& other) noexcept : api_(other.api_), handle_(std::exchange(other.handle_, HandleType{})) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    if (this != &other) {
      close();
      api_ = other.api_;
      handle_ = std::exchange(other.handle_, HandleType{});
    }
    return *this;
  }

  HandleType get() const { return handle_; }
  explicit operator bool() const { return static_cast<bool>(handle_); }
  // For an out-parameter: closes what is held, then hands out the empty slot.
  HandleType* put() {
    close();
    return &handle_;
  }

  Result close() {
    const HandleType held = std::exchange(handle_, HandleType{});
    if constexpr (std::is_void_v<Result>) {
      if (held) Traits::close(*api_, held);
    } else {
      return held ? Traits::close(*api_, held) : Traits::kNothingHeld;
    }
  }

 private:
  // Whether the traits can tell a failed close from its result (a void close never can).
  static constexpr bool tellsFailure() {
    if constexpr (std::is_void_v<Result>) {
      return false;
    } else {
      return requires(Result result) {
        { Traits::failed(result) } -> std::convertible_to<bool>;
      };
    }
  }

  static constexpr const char* closeOperation() {
    if constexpr (requires { Traits::kCloseOperation; }) {
      return Traits::kCloseOperation;
    } else {
      return "closing a handle";
    }
  }

  void closeAndReport() {
    if constexpr (!tellsFailure()) {
      close();
    } else {
      if (!handle_) return;
      const Result result = close();
      if (!Traits::failed(result)) return;
      if constexpr (requires { Traits::error(*api_, result); }) {
        reportIgnoredFailure(closeOperation(), static_cast<std::uint32_t>(Traits::error(*api_, result)));
      } else {
        reportIgnoredFailure(closeOperation(), static_cast<std::uint32_t>(result));
      }
    }
  }

  Api* api_;
  HandleType handle_;
};

}  // namespace tv

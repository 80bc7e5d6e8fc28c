// Owns one handle the Win32 backend opened and closes it when it goes. The
// traits say what the handle is, which value means "none" (null for a registry
// key, INVALID_HANDLE_VALUE for a file search) and how it is closed.
#pragma once
#include <windows.h>

#include <utility>

namespace tv {

template <typename Traits>
class UniqueHandle {
 public:
  using Type = typename Traits::Type;

  UniqueHandle() noexcept = default;
  explicit UniqueHandle(Type handle) noexcept : handle_(handle) {}
  ~UniqueHandle() { reset(); }

  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  Type get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != Traits::invalid(); }

  // For an out-parameter: closes the handle held, then hands out the empty slot.
  Type* put() noexcept {
    reset();
    return &handle_;
  }
  Type release() noexcept { return std::exchange(handle_, Traits::invalid()); }
  void reset(Type handle = Traits::invalid()) noexcept {
    if (handle_ != Traits::invalid()) Traits::close(handle_);
    handle_ = handle;
  }

 private:
  Type handle_ = Traits::invalid();
};

// Closing a predefined root is harmless: RegCloseKey succeeds on one.
struct HkeyTraits {
  using Type = HKEY;
  static Type invalid() noexcept { return nullptr; }
  static void close(Type key) noexcept { ::RegCloseKey(key); }
};

// A FindFirstFileA search.
struct FindHandleTraits {
  using Type = HANDLE;
  static Type invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void close(Type find) noexcept { ::FindClose(find); }
};

// Memory the system allocated for the caller with LocalAlloc (CommandLineToArgvW,
// FormatMessage, security descriptors), held as the pointer it really is.
template <typename Pointer>
struct LocalMemoryTraits {
  using Type = Pointer;
  static Type invalid() noexcept { return nullptr; }
  static void close(Type memory) noexcept { ::LocalFree(memory); }
};

using UniqueHkey = UniqueHandle<HkeyTraits>;
using UniqueFindHandle = UniqueHandle<FindHandleTraits>;
template <typename Pointer>
using UniqueLocalMemory = UniqueHandle<LocalMemoryTraits<Pointer>>;

}  // namespace tv

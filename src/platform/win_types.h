// Windows scalar types as the platform layer passes them, without <windows.h>.
#pragma once
#include <cstdint>

namespace tv {

using LONG = std::int32_t;
using DWORD = std::uint32_t;
using BOOL = std::int32_t;
using HRESULT = std::int32_t;

inline constexpr BOOL FALSE_ = 0;
inline constexpr BOOL TRUE_ = 1;

// A window handle crosses the layer as its bits.
using Handle = std::uintptr_t;

// Every other handle kind has a type of its own, so a registry key cannot be
// passed where a cache enumeration or a COM object is expected. Zero is "none".
template <class Kind>
class HandleOf {
 public:
  constexpr HandleOf() = default;
  constexpr explicit HandleOf(std::uintptr_t bits) : bits_(bits) {}
  constexpr std::uintptr_t bits() const { return bits_; }
  constexpr explicit operator bool() const { return bits_ != 0; }
  friend constexpr auto operator<=>(HandleOf, HandleOf) = default;
  // Written as its bits, for test messages.
  template <class Stream>
  friend Stream& operator<<(Stream& out, HandleOf handle) {
    out << handle.bits_;
    return out;
  }

 private:
  std::uintptr_t bits_ = 0;
};

// An open registry key or a predefined root. Roots keep their 32-bit values
// (0x80000001...); the real backend sign-extends them as Windows does.
using RegKey = HandleOf<struct RegKeyKind>;
// An enumeration of the URL cache (FindFirstUrlCacheEntryA).
using UrlCacheFind = HandleOf<struct UrlCacheFindKind>;
// An open file or folder (CreateFileA).
using FileHandle = HandleOf<struct FileHandleKind>;
// A COM interface pointer (the URL history object).
using ComObject = HandleOf<struct ComObjectKind>;

inline constexpr RegKey HKEY_CURRENT_USER_{0x80000001u};
inline constexpr RegKey HKEY_LOCAL_MACHINE_{0x80000002u};

inline constexpr LONG ERROR_SUCCESS_ = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND_ = 2;
inline constexpr LONG ERROR_ACCESS_DENIED_ = 5;
inline constexpr LONG ERROR_INVALID_HANDLE_ = 6;
inline constexpr DWORD ERROR_INVALID_PARAMETER_ = 87;
inline constexpr LONG ERROR_INSUFFICIENT_BUFFER_ = 122;
inline constexpr LONG ERROR_MORE_DATA_ = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS_ = 259;

inline constexpr DWORD REG_NONE_ = 0;
inline constexpr DWORD REG_SZ_ = 1;
inline constexpr DWORD REG_EXPAND_SZ_ = 2;
inline constexpr DWORD REG_BINARY_ = 3;
inline constexpr DWORD REG_DWORD_ = 4;
inline constexpr DWORD REG_LINK_ = 6;
inline constexpr DWORD REG_MULTI_SZ_ = 7;

// RegOpenKeyExA's options: a key that is a registry link is opened itself, not its target.
inline constexpr DWORD REG_OPTION_OPEN_LINK_ = 0x0008;

// RegCreateKeyExA's dispositions.
inline constexpr DWORD REG_CREATED_NEW_KEY_ = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY_ = 2;

inline constexpr DWORD KEY_QUERY_VALUE_ = 0x0001;
inline constexpr DWORD KEY_SET_VALUE_ = 0x0002;
inline constexpr DWORD KEY_READ_ = 0x20019;
inline constexpr DWORD KEY_ALL_ACCESS_ = 0xF003F;

}  // namespace tv

/*
 * Keeps a set of on/off flags as four-byte registry values under one key of the current user. Both
 * methods take the value names from the caller and pair them with flags by index, and both build
 * their bytes with DwordBytes, so the pattern written for a ticked option is the very one the
 * reading compares with. Nothing thrown leaves either method: reading then answers all unticked,
 * writing answers kFalse.
 */
#include "registry/remembered_options.h"

#include <array>
#include <cstdint>

#include "platform/failure_report.h"

namespace tv {
namespace {

constexpr DWORD kCreateSubKey = 0x0004;  // KEY_CREATE_SUB_KEY

// Lowest byte first, the order of REG_DWORD data: 1 gives {1, 0, 0, 0}.
std::array<std::uint8_t, 4> DwordBytes(DWORD value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

}  // namespace

std::vector<bool> RememberedOptions::WereTicked(const std::vector<std::wstring>& valueNames) {
  std::vector<bool> ticked(valueNames.size(), false);
  try {
    ScopedRegKey key(registry_);
    if (registry_.RegOpenKeyExA(HKEY_CURRENT_USER_, text_.ToAnsi(kRememberedOptionsKey), 0, KEY_QUERY_VALUE_,
                                key.put()) != ERROR_SUCCESS_)
      return ticked;
    for (std::size_t i = 0; i < valueNames.size(); ++i) {
      DWORD type = REG_NONE_;
      std::array<std::uint8_t, 4> data{};
      // Goes in as the buffer's capacity and comes back as the data's length, so it is set anew
      // for each name.
      DWORD size = data.size();
      const LONG read = registry_.RegQueryValueExA(key.get(), text_.ToAnsi(valueNames[i]), &type, data.data(), &size);
      ticked[i] = read == ERROR_SUCCESS_ && type == REG_DWORD_ && size == data.size() && data == DwordBytes(1);
    }
  } catch (...) {
    reportCaughtException("RememberedOptions::WereTicked");
    // Drops the answers already gathered, so that a throw part of the way gives no mixture.
    ticked.assign(valueNames.size(), false);
  }
  return ticked;
}

TruthValue RememberedOptions::Remember(const std::vector<std::wstring>& valueNames, const std::vector<bool>& ticked) {
  const std::string keyName = text_.ToAnsi(kRememberedOptionsKey);
  // Each failure is reported with its error, since the window's close goes on.
  auto failed = [](LONG error) {
    reportIgnoredFailure("RememberedOptions::Remember", static_cast<std::uint32_t>(error), kRememberedOptionsKey);
    return kFalse;
  };
  try {
    ScopedRegKey key(registry_);
    if (const LONG made =
            registry_.RegCreateKeyExA(HKEY_CURRENT_USER_, keyName, KEY_SET_VALUE_ | kCreateSubKey, key.put(), nullptr);
        made != ERROR_SUCCESS_)
      return failed(made);
    LONG firstFailure = ERROR_SUCCESS_;
    for (std::size_t i = 0; i < valueNames.size() && i < ticked.size(); ++i) {
      const std::array<std::uint8_t, 4> data = DwordBytes(ticked[i] ? 1 : 0);
      const LONG set =
          registry_.RegSetValueExA(key.get(), text_.ToAnsi(valueNames[i]), REG_DWORD_, data.data(), data.size());
      // A failed write does not end the loop: the other values are still tried, and the first
      // error is the one reported.
      if (firstFailure == ERROR_SUCCESS_) firstFailure = set;
    }
    const LONG closed = key.close();
    if (firstFailure != ERROR_SUCCESS_) return failed(firstFailure);
    return closed == ERROR_SUCCESS_ ? kTrue : failed(closed);
  } catch (...) {
    reportCaughtException("RememberedOptions::Remember");
    return kFalse;
  }
}

}  // namespace tv

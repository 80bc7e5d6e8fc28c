#include "platform/win32/registry_win32.h"

namespace tv {
namespace {

// The 32-bit values that Windows sign-extends into predefined keys.
bool IsPredefinedValue(std::uintptr_t bits) { return bits >= 0x80000000u && bits <= 0xFFFFFFFFu; }

// Out-parameters pass through a ::HKEY/::DWORD of Windows' own type and are copied
// back whatever the call did, so a value the call leaves alone stays as it was.
class HkeySlot {
 public:
  explicit HkeySlot(RegKey* result) : result_(result), key_(result ? ToHkey(*result) : nullptr) {}
  ~HkeySlot() {
    if (result_) *result_ = FromHkey(key_);
  }
  HKEY* get() { return result_ ? &key_ : nullptr; }

 private:
  RegKey* result_;
  HKEY key_;
};

class DwordSlot {
 public:
  explicit DwordSlot(tv::DWORD* value) : value_(value), word_(value ? *value : 0) {}
  ~DwordSlot() {
    if (value_) *value_ = static_cast<tv::DWORD>(word_);
  }
  ::DWORD* get() { return value_ ? &word_ : nullptr; }

 private:
  tv::DWORD* value_;
  ::DWORD word_;
};

}  // namespace

HKEY ToHkey(RegKey key) {
  const std::uintptr_t bits = key.bits();
  if (IsPredefinedValue(bits)) {
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<::LONG>(static_cast<ULONG>(bits))));
  }
  return reinterpret_cast<HKEY>(bits);
}

RegKey FromHkey(HKEY key) {
  const auto bits = reinterpret_cast<std::uintptr_t>(key);
  // A sign-extended predefined key comes back as its 32-bit value.
  if (sizeof(bits) > 4 && (bits >> 31) == (~std::uintptr_t{0} >> 31)) return RegKey{bits & 0xFFFFFFFFu};
  return RegKey{bits};
}

LONG Win32Registry::RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired,
                                  RegKey* result) {
  HkeySlot slot(result);
  return ::RegOpenKeyExA(ToHkey(root), subKey.c_str(), options, samDesired, slot.get());
}

LONG Win32Registry::RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) {
  HkeySlot slot(result);
  return ::RegOpenKeyA(ToHkey(root), subKey.c_str(), slot.get());
}

LONG Win32Registry::RegCreateKeyExA(RegKey root, const std::string& subKey, DWORD samDesired, RegKey* result,
                                    DWORD* disposition) {
  HkeySlot slot(result);
  DwordSlot dispositionSlot(disposition);
  return ::RegCreateKeyExA(ToHkey(root), subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, samDesired, nullptr,
                           slot.get(), dispositionSlot.get());
}

LONG Win32Registry::RegQueryValueExA(RegKey key, const std::string& valueName, DWORD* type, std::uint8_t* data,
                                     DWORD* cbData) {
  DwordSlot typeSlot(type);
  DwordSlot sizeSlot(cbData);
  return ::RegQueryValueExA(ToHkey(key), valueName.c_str(), nullptr, typeSlot.get(), data, sizeSlot.get());
}

LONG Win32Registry::RegQueryValueExW(RegKey key, const std::wstring& valueName, DWORD* type, std::uint8_t* data,
                                     DWORD* cbData) {
  DwordSlot typeSlot(type);
  DwordSlot sizeSlot(cbData);
  return ::RegQueryValueExW(ToHkey(key), valueName.c_str(), nullptr, typeSlot.get(), data, sizeSlot.get());
}

LONG Win32Registry::RegEnumValueA(RegKey key, DWORD index, std::string* name, DWORD* type) {
  if (name == nullptr) return ERROR_INVALID_PARAMETER;
  DwordSlot typeSlot(type);
  // Most names fit the first buffer. The longest a name can be is 16,383
  // characters, which a double-byte code page may spell in twice as many bytes.
  char shortName[256];
  ::DWORD length = sizeof shortName;
  LONG rc = ::RegEnumValueA(ToHkey(key), index, shortName, &length, nullptr, typeSlot.get(), nullptr, nullptr);
  if (rc == ERROR_SUCCESS) {
    name->assign(shortName, length);
    return rc;
  }
  if (rc != ERROR_MORE_DATA) return rc;
  std::string longName(2 * 16384, '\0');
  length = static_cast<::DWORD>(longName.size());
  rc = ::RegEnumValueA(ToHkey(key), index, longName.data(), &length, nullptr, typeSlot.get(), nullptr, nullptr);
  if (rc == ERROR_SUCCESS) name->assign(longName.data(), length);
  return rc;
}

LONG Win32Registry::RegEnumKeyExA(RegKey key, DWORD index, std::string* name) {
  if (name == nullptr) return ERROR_INVALID_PARAMETER;
  // A key name holds at most 255 characters; a double-byte code page may spell
  // them in twice as many bytes.
  char buffer[2 * 256];
  ::DWORD length = sizeof buffer;
  const LONG rc = ::RegEnumKeyExA(ToHkey(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
  if (rc == ERROR_SUCCESS) name->assign(buffer, length);
  return rc;
}

LONG Win32Registry::RegEnumKeyExW(RegKey key, DWORD index, std::wstring* name) {
  if (name == nullptr) return ERROR_INVALID_PARAMETER;
  wchar_t buffer[256];  // a key name holds at most 255 characters
  ::DWORD length = sizeof buffer / sizeof buffer[0];
  const LONG rc = ::RegEnumKeyExW(ToHkey(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
  if (rc == ERROR_SUCCESS) name->assign(buffer, length);
  return rc;
}

LONG Win32Registry::RegSetValueExA(RegKey key, const std::string& valueName, DWORD type, const std::uint8_t* data,
                                   DWORD cbData) {
  return ::RegSetValueExA(ToHkey(key), valueName.c_str(), 0, type, data, cbData);
}

LONG Win32Registry::RegDeleteValueA(RegKey key, const std::string& valueName) {
  return ::RegDeleteValueA(ToHkey(key), valueName.c_str());
}

LONG Win32Registry::RegCloseKey(RegKey key) { return ::RegCloseKey(ToHkey(key)); }

}  // namespace tv

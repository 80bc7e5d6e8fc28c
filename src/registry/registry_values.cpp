#include "registry/registry_values.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ascii_case.h"

namespace tv {
namespace {

// The read buffer holds 128 characters; a value needs room for its terminator,
// so text of up to 127 ANSI bytes is read whole.
constexpr std::size_t kBufferChars = 128;

// Whether an open key is a registry link: opened as it is, a link holds its
// REG_LINK "SymbolicLinkValue" (and nothing else: the system refuses any
// other value there).
bool IsLink(Registry& registry, RegKey key) {
  DWORD type = REG_NONE_;
  return registry.RegQueryValueExA(key, kSymbolicLinkValue, &type, nullptr, nullptr) == ERROR_SUCCESS_ &&
         type == REG_LINK_;
}

// Whether a value name may name "SymbolicLinkValue" as the registry compares
// names: ASCII letters in either case, and any byte beyond ASCII, whose
// character may fold to one of them.
bool MayNameLinkValue(const std::string& name) {
  const std::string link = kSymbolicLinkValue;
  bool same = name.size() == link.size();
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (static_cast<unsigned char>(name[i]) >= 0x80) return true;
    same = same && toUpperAscii(name[i]) == toUpperAscii(link[i]);
  }
  return same;
}

// The value's wide text up to its first zero character, when it is a REG_SZ
// or REG_EXPAND_SZ; the whole value is read, whatever follows that zero.
std::optional<std::wstring> ReadWideText(Registry& registry, RegKey key, const std::wstring& valueName) {
  std::vector<std::uint8_t> data(2 * kBufferChars);
  // A value that grows between the size learnt and the read is asked for again, a few times.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD type = REG_NONE_;
    auto size = static_cast<DWORD>(data.size());
    const LONG queried = registry.RegQueryValueExW(key, valueName, &type, data.data(), &size);
    if (queried == ERROR_MORE_DATA_ && size > data.size()) {
      data.resize(size);
      continue;
    }
    if (queried != ERROR_SUCCESS_ || (type != REG_SZ_ && type != REG_EXPAND_SZ_)) return std::nullopt;
    std::wstring text = WideFromUtf16(data.data(), std::min<std::size_t>(size, data.size()));
    const std::size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos) text.resize(nul);
    return text;
  }
  return std::nullopt;
}

// Every name an enumeration gives, up to its end or its first failure.
template <class Enumerate>
std::vector<std::string> ListNames(Enumerate enumerate) {
  std::vector<std::string> names;
  for (DWORD index = 0;; ++index) {
    std::string name;
    if (enumerate(index, &name) != ERROR_SUCCESS_) return names;
    names.push_back(std::move(name));
  }
}

// Opens a key to list: as it is, never through a link, and not at all when it
// is one (a link's only value is the one that makes it a link). Read access
// is all a listing needs: a key that may be read but not changed is listed,
// so that each entry's deletion is tried, and fails where it is refused.
bool OpenListedKey(Registry& registry, RegKey root, const std::string& subKey, ScopedRegKey& key) {
  return registry.RegOpenKeyExA(root, subKey, REG_OPTION_OPEN_LINK_, KEY_READ_, key.put()) == ERROR_SUCCESS_ &&
         !IsLink(registry, key.get());
}

}  // namespace

std::wstring Module1::GetRegString(RegKey root, const std::wstring& subKey, const std::wstring& valueName,
                                   const std::wstring& defaultValue) {
  // Full access even for reading: a key that may be read but not written gives the default.
  ScopedRegKey key(registry_);
  if (registry_.RegOpenKeyExA(root, text_.ToAnsi(subKey), REG_OPTION_OPEN_LINK_, KEY_ALL_ACCESS_, key.put()) !=
      ERROR_SUCCESS_) {
    return defaultValue;  // nothing was opened, so nothing is closed
  }

  // 128 NUL characters in ANSI: 128 zero bytes. The byte count handed over is the
  // character count; the buffer is never shorter than that.
  std::string buffer = text_.ToAnsi(std::wstring(kBufferChars, L'\0'));
  if (buffer.size() < kBufferChars) buffer.resize(kBufferChars, '\0');
  DWORD type = REG_SZ_;
  DWORD size = static_cast<DWORD>(kBufferChars);
  // Every type is read as bytes. A link key holds one value, of type REG_LINK,
  // so only a value of that type may have come from a link, and only then is
  // the key asked whether it is one.
  const LONG queried = registry_.RegQueryValueExA(key.get(), text_.ToAnsi(valueName), &type,
                                                  reinterpret_cast<std::uint8_t*>(buffer.data()), &size);
  const bool link = queried == ERROR_SUCCESS_ && type == REG_LINK_ && IsLink(registry_, key.get());
  const std::wstring converted = text_.FromAnsi(buffer);
  key.close();  // whatever the query returned

  if (queried != ERROR_SUCCESS_ || link) return defaultValue;
  // Data filling all 128 bytes with no zero byte among them has nothing to cut
  // at; it comes back whole, as the 128-character text that was read.
  const std::size_t nul = converted.find(L'\0');
  return nul == std::wstring::npos ? converted : converted.substr(0, nul);
}

std::wstring Module1::GetRegPath(RegKey root, const std::wstring& subKey, const std::wstring& valueName,
                                 const std::wstring& defaultValue) {
  ScopedRegKey key(registry_);
  if (registry_.RegOpenKeyExA(root, text_.ToAnsi(subKey), REG_OPTION_OPEN_LINK_, KEY_ALL_ACCESS_, key.put()) !=
      ERROR_SUCCESS_) {
    return defaultValue;
  }
  // A link's own value is REG_LINK, which is no text: a link gives the default.
  const std::optional<std::wstring> text = ReadWideText(registry_, key.get(), valueName);
  key.close();
  if (!text || text_.ToAnsi(*text).size() > kBufferChars - 1) return defaultValue;
  return *text;
}

void Module1::DeleteRegValue(RegKey root, const std::wstring& subKey, const std::wstring& valueName) {
  // No result is examined: when the open fails the handle stays 0 and the
  // delete on it fails harmlessly; a key never opened is not closed.
  ScopedRegKey key(registry_);
  registry_.RegOpenKeyExA(root, text_.ToAnsi(subKey), REG_OPTION_OPEN_LINK_, KEY_ALL_ACCESS_, key.put());
  const std::string name = text_.ToAnsi(valueName);
  // Opened as it is, a link key holds only its link value; deleting that is
  // all a delete could do there, and it would break the link, so a name that
  // may be that one is checked for first.
  if (key.get() && MayNameLinkValue(name) && IsLink(registry_, key.get())) return;
  registry_.RegDeleteValueA(key.get(), name);
}

std::vector<std::wstring> Module1::GetRegValueNames(RegKey root, const std::wstring& subKey) {
  std::vector<std::wstring> names;
  ScopedRegKey key(registry_);
  if (!OpenListedKey(registry_, root, text_.ToAnsi(subKey), key)) return names;
  const RegKey open = key.get();
  for (const std::string& name :
       ListNames([&](DWORD index, std::string*out) { return registry_.RegEnumValueA(open, index, out, nullptr); }))
    names.push_back(text_.FromAnsi(name));
  return names;
}

std::vector<std::wstring> Module1::GetRegSubKeyNames(RegKey root, const std::wstring& subKey) {
  std::vector<std::wstring> names;
  ScopedRegKey key(registry_);
  if (!OpenListedKey(registry_, root, text_.ToAnsi(subKey), key)) return names;
  const RegKey open = key.get();
  for (DWORD index = 0;; ++index) {
    // Read wide: the ANSI call would spell a character the code page lacks by
    // a look-alike ("\uFF58" as "x"), the name of another key.
    std::wstring name;
    if (registry_.RegEnumKeyExW(open, index, &name) != ERROR_SUCCESS_) return names;
    // No key's name is empty or holds a backslash; opened again such a name
    // would be a path, to a key further down, through a link, or back to this
    // key itself.
    if (name.empty() || name.find(L'\\') != std::wstring::npos) continue;
    // The key is opened by its ANSI name: a name the code page cannot hold
    // exactly would open another key, so it is passed over.
    if (text_.FromAnsi(text_.ToAnsi(name)) != name) continue;
    names.push_back(std::move(name));
  }
}

std::wstring Module1::GetRegBinaryText(RegKey root, const std::wstring& subKey, const std::wstring& valueName,
                                       const std::wstring& defaultValue) {
  ScopedRegKey key(registry_);
  if (registry_.RegOpenKeyExA(root, text_.ToAnsi(subKey), REG_OPTION_OPEN_LINK_, KEY_ALL_ACCESS_, key.put()) !=
      ERROR_SUCCESS_) {
    return defaultValue;
  }
  // Binary data comes through the ANSI call unchanged.
  const std::string name = text_.ToAnsi(valueName);
  std::vector<std::uint8_t> data(2 * kBufferChars);
  DWORD type = REG_NONE_;
  DWORD size = 0;
  LONG queried = ERROR_MORE_DATA_;
  // A value that grows between the size learnt and the read is asked for again, a few times.
  for (int attempt = 0; attempt < 4 && queried == ERROR_MORE_DATA_; ++attempt) {
    size = static_cast<DWORD>(data.size());
    queried = registry_.RegQueryValueExA(key.get(), name, &type, data.data(), &size);
    if (queried == ERROR_MORE_DATA_) data.resize(std::max<std::size_t>(size, 2 * data.size()));
  }
  // A text value is read again in its own wide form: through the ANSI call it
  // would come in the code page, with '?' for what the code page lacks.
  std::optional<std::wstring> text;
  if (queried == ERROR_SUCCESS_ && (type == REG_SZ_ || type == REG_EXPAND_SZ_))
    text = ReadWideText(registry_, key.get(), valueName);
  key.close();
  if (text) return *text;
  if (queried != ERROR_SUCCESS_ || type != REG_BINARY_) return defaultValue;
  std::size_t units = std::min<std::size_t>(size, data.size()) / 2;
  for (std::size_t i = 0; i < units; ++i) {
    if (data[2 * i] == 0 && data[2 * i + 1] == 0) {
      units = i;
      break;
    }
  }
  return WideFromUtf16(data.data(), 2 * units);
}

}  // namespace tv

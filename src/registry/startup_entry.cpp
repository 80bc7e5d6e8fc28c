#include "registry/startup_entry.h"

#include <cstdint>

#include "platform/failure_report.h"

namespace tv {
namespace {

constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr LONG kNoTranslation = 1113;  // ERROR_NO_UNICODE_TRANSLATION

// Opens the Run key (never creating it), runs `operation` on it, closes it
// whatever the operation returned. Any failure thrown on the way gives false
// and is reported under `name` (what() as the subject); the guard closes the
// key if it was open.
template <typename Operation>
TruthValue WithRunKey(Registry& registry, Text& text, TruthValue rootFlag, const char* name, Operation operation) {
  try {
    const RegKey root = rootFlag != kFalse ? HKEY_LOCAL_MACHINE_ : HKEY_CURRENT_USER_;
    ScopedRegKey key(registry);
    // A false result is ignored by the window's close: each failure is also
    // reported with its error, so that it can be seen.
    auto failed = [name](LONG error) {
      reportIgnoredFailure(name, static_cast<std::uint32_t>(error), kRunKey);
      return kFalse;
    };
    if (const LONG opened = registry.RegOpenKeyA(root, text.ToAnsi(kRunKey), key.put()); opened != ERROR_SUCCESS_)
      return failed(opened);
    const LONG done = operation(key.get());
    const LONG closed = key.close();
    if (done != ERROR_SUCCESS_) return failed(done);
    return closed == ERROR_SUCCESS_ ? kTrue : failed(closed);
  } catch (...) {
    reportCaughtException(name);
    return kFalse;
  }
}

}  // namespace

TruthValue Module2::SetStartupEntry(TruthValue rootFlag, const std::wstring& data, const std::wstring& valueName) {
  return WithRunKey(registry_, text_, rootFlag, "SetStartupEntry", [&](RegKey key) {
    // Both texts are converted before the call, so the value is written whole or not at all.
    const std::string name = text_.ToAnsi(valueName);
    const std::string bytes = text_.ToAnsi(data);
    // A program path the code page cannot hold would be stored with '?' in it:
    // a start-up entry naming no program, or another one. Write nothing then.
    if (text_.FromAnsi(bytes) != data || text_.FromAnsi(name) != valueName) return kNoTranslation;
    // The size counts the terminating zero byte that c_str() provides.
    return registry_.RegSetValueExA(key, name, REG_SZ_, reinterpret_cast<const std::uint8_t*>(bytes.c_str()),
                                    static_cast<DWORD>(bytes.size() + 1));
  });
}

TruthValue Module2::RemoveStartupEntry(TruthValue rootFlag, const std::wstring& valueName) {
  return WithRunKey(registry_, text_, rootFlag, "RemoveStartupEntry",
                    [&](RegKey key) { return registry_.RegDeleteValueA(key, text_.ToAnsi(valueName)); });
}

}  // namespace tv

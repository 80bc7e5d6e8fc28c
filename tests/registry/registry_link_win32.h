// A registry link in the real registry of the current user, made as Windows
// makes one (REG_OPTION_CREATE_LINK, then a REG_LINK "SymbolicLinkValue"
// naming the target by its object name), and removed again with NtDeleteKey
// on the link itself: RegDeleteKey would delete the key it leads to.
// For the Windows suite only.
#pragma once
#include <windows.h>
// after windows.h, which it needs
#include <winternl.h>

#include <gtest/gtest.h>

#include <string>

namespace tv {

// "\Registry\User\<sid>", the object name of HKEY_CURRENT_USER.
inline std::wstring CurrentUserKeyPath() {
  using Format = NTSTATUS(WINAPI*)(UNICODE_STRING*);
  using Free = void(WINAPI*)(UNICODE_STRING*);
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  const auto format =
      reinterpret_cast<Format>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlFormatCurrentUserKeyPath")));
  const auto release = reinterpret_cast<Free>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlFreeUnicodeString")));
  UNICODE_STRING path{};
  if (!format || !release || format(&path) != 0) return L"";
  std::wstring text(path.Buffer, path.Length / sizeof(WCHAR));
  release(&path);
  return text;
}

class RegistryLink {
 public:
  // Makes HKCU\`link` a link to HKCU\`target`.
  RegistryLink(const std::string& link, const std::string& target) {
    const LONG created = RegCreateKeyExA(HKEY_CURRENT_USER, link.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                                         KEY_ALL_ACCESS, nullptr, &link_, nullptr);
    EXPECT_EQ(created, ERROR_SUCCESS) << "the link could not be made";
    if (created != ERROR_SUCCESS) {
      link_ = nullptr;
      return;
    }
    const std::wstring name = CurrentUserKeyPath() + L"\\" + std::wstring(target.begin(), target.end());
    // The object name without a terminator, as the system keeps it.
    EXPECT_EQ(RegSetValueExW(link_, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(name.data()),
                             static_cast<::DWORD>(name.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  ~RegistryLink() {
    if (!link_) return;
    using DeleteKey = NTSTATUS(WINAPI*)(HANDLE);
    const auto deleteKey = reinterpret_cast<DeleteKey>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtDeleteKey")));
    EXPECT_TRUE(deleteKey && deleteKey(link_) == 0) << "the link is left in the registry";
    RegCloseKey(link_);
  }
  RegistryLink(const RegistryLink&) = delete;
  RegistryLink& operator=(const RegistryLink&) = delete;

  bool made() const { return link_ != nullptr; }

 private:
  HKEY link_ = nullptr;
};

}  // namespace tv

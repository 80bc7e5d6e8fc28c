#include "platform/win32/app_host_win32.h"

#include <windows.h>

#include <algorithm>

#include "platform/toolkit/window.h"
#include "platform/win32/win32_binding.h"

namespace tv {

std::wstring folderOfPath(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L"";
  std::wstring folder = path.substr(0, slash);
  // "C:" alone would name the drive's current folder, not its root.
  if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
  return folder;
}

std::wstring baseNameOfPath(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring Win32AppHost::modulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // The system may report a short (8.3) name; the long form is the real one.
  const DWORD needed = GetLongPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return path;
  std::wstring longPath(needed, L'\0');
  const DWORD length = GetLongPathNameW(path.c_str(), longPath.data(), needed);
  if (length == 0 || length >= needed) return path;
  longPath.resize(length);
  return longPath;
}

std::wstring Win32AppHost::path() { return folderOfPath(modulePath()); }

std::wstring Win32AppHost::exeName() { return baseNameOfPath(modulePath()); }

tk::Window* Win32AppHost::form(int index) {
  if (index < 0 || index >= formCount()) return nullptr;
  return forms_[static_cast<std::size_t>(index)];
}

void Win32AppHost::unload(tk::Window& window) {
  if (auto* binding = dynamic_cast<Win32Binding*>(window.binding())) {
    binding->unload();
  } else if (std::find(forms_.begin(), forms_.end(), &window) != forms_.end() && window.onUnload) {
    // A window never shown has no binding to remember that it is unloading:
    // leaving the list first keeps a nested unload from running it again.
    forms_.erase(std::find(forms_.begin(), forms_.end(), &window));
    window.onUnload();
  }
  forms_.erase(std::remove(forms_.begin(), forms_.end(), &window), forms_.end());
}

void Win32AppHost::endProcess() { ExitProcess(0); }

}  // namespace tv

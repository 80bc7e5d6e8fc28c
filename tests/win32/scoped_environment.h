// This process's environment variables and current folder, changed for a test
// and put back as they were when it ends.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <optional>
#include <string>

namespace tv {

// Changes the environment and current folder of the whole process for as long as the object lives.
// The constructor notes the folder, set() notes a variable's value before changing it, and the
// destructor writes both back.
class ScopedEnvironment {
 public:
  ScopedEnvironment() {
    wchar_t folder[MAX_PATH];
    const ::DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
    EXPECT_TRUE(length > 0 && length < MAX_PATH);
    folder_.assign(folder, length);
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
    EXPECT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // nullopt removes the variable.
  void set(const std::wstring& name, const std::optional<std::wstring>& value) {
    // Only the first change saves; a second set() of the same name would otherwise record the
    // test's own value as the one to restore.
    if (!saved_.contains(name)) saved_[name] = read(name);
    // A failed removal passes, as the variable may not have been there.
    ASSERT_TRUE(SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr) || !value);
  }
  void setCurrentFolder(const std::wstring& folder) { ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str())); }

 private:
  static std::optional<std::wstring> read(const std::wstring& name) {
    std::wstring value(32767, L'\0');
    // An empty variable also gives length 0, so a stale error code must not make it look absent.
    SetLastError(0);
    const ::DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<::DWORD>(value.size()));
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    value.resize(length);
    return value;
  }

  std::map<std::wstring, std::optional<std::wstring>> saved_;
  std::wstring folder_;
};

}  // namespace tv

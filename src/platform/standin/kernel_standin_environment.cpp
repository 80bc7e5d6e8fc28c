// The stand-in kernel's environment: the variables and the current folder a
// test sets, and the temp folder read from them as Wine's kernel32 reads it.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/standin/kernel_standin.h"
#include "platform/utf8_text.h"

namespace tv {
namespace {

constexpr std::size_t kMaxPath = 260;
// How far past the path Wine zeroes a buffer that holds it.
constexpr std::size_t kZeroedUpTo = 32767;

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The root of a full path ("C:" or "\\server\share") and where the names
// below it begin; nothing for a path that is not full.
std::optional<std::pair<std::wstring, std::size_t>> rootOf(std::wstring_view path) {
  if (path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == L':' && isSeparator(path[2]))
    return std::pair{std::wstring(path.substr(0, 2)), std::size_t{3}};
  if (path.size() < 2 || !isSeparator(path[0]) || !isSeparator(path[1])) return std::nullopt;
  std::size_t at = 2;
  auto skipName = [&] {
    while (at < path.size() && !isSeparator(path[at])) ++at;
  };
  skipName();  // the server
  if (at < path.size()) {
    ++at;
    skipName();  // the share
  }
  std::wstring root(path.substr(0, at));
  std::replace(root.begin(), root.end(), L'/', L'\\');
  return std::pair{root, at};
}

// The names of `rest` added to `names`: "." names the folder itself, ".." goes up
// (never above the root).
void addNames(std::wstring_view rest, std::vector<std::wstring>* names) {
  std::wstring name;
  auto take = [&] {
    if (name == L"..") {
      if (!names->empty()) names->pop_back();
    } else if (!name.empty() && name != L".") {
      names->push_back(name);
    }
    name.clear();
  };
  for (wchar_t c : rest) {
    if (isSeparator(c))
      take();
    else
      name += c;
  }
  take();
}

std::uintptr_t bitsOf(const void* address) { return reinterpret_cast<std::uintptr_t>(address); }

}  // namespace

std::wstring fullPathName(const std::wstring& path, const std::wstring& current) {
  if (path.starts_with(L"\\\\?\\")) return path;
  std::wstring root;
  std::vector<std::wstring> names;
  if (const auto full = rootOf(path)) {
    root = full->first;
    addNames(std::wstring_view(path).substr(full->second), &names);
  } else {
    const auto base = rootOf(current);
    const std::wstring currentRoot = base ? base->first : L"C:";
    std::wstring_view rest = path;
    bool fromCurrent = true;
    root = currentRoot;
    if (path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == L':') {  // "C:", "C:sub"
      rest.remove_prefix(2);
      if (currentRoot.size() != 2 || toUpperAscii(currentRoot[0]) != toUpperAscii(path[0])) {
        root = {toUpperAscii(path[0]), L':'};  // another drive: its root
        fromCurrent = false;
      }
    } else if (!path.empty() && isSeparator(path[0])) {  // "\sub": the current drive's root
      fromCurrent = false;
    }
    if (fromCurrent && base) addNames(std::wstring_view(current).substr(base->second), &names);
    addNames(rest, &names);
  }
  std::wstring result = root + L'\\';
  for (std::size_t i = 0; i < names.size(); ++i) result += (i ? L"\\" : L"") + names[i];
  if (!names.empty() && !path.empty() && isSeparator(path.back())) result += L'\\';
  return result;
}

DWORD StandinKernel::GetTempPathW(DWORD bufferLength, wchar_t* buffer) {
  Call call{Op::GetTempPath, bitsOf(buffer), bufferLength};
  if (injectedFault(call)) return 0;
  std::wstring folder;
  for (const wchar_t* name : {L"TMP", L"TEMP", L"USERPROFILE"}) {
    const auto found = environment_.find(name);
    if (found != environment_.end() && !found->second.empty()) {
      folder = found->second;
      break;
    }
  }
  if (folder.empty()) return fail(call, ERROR_ENVVAR_NOT_FOUND_);
  // Wine reads the variable into MAX_PATH characters and takes a full path of
  // up to MAX_PATH - 2, so that the backslash and the zero still fit.
  if (folder.size() >= kMaxPath) return fail(call, ERROR_FILENAME_EXCED_RANGE_);
  std::wstring path = fullPathName(folder, currentDirectory_);
  if (path.size() > kMaxPath - 2) return fail(call, ERROR_FILENAME_EXCED_RANGE_);
  if (path.back() != L'\\') path += L'\\';
  if (bufferLength != 0 && buffer == nullptr) return fail(call, ERROR_INVALID_PARAMETER_);
  succeed(call);
  const auto length = static_cast<DWORD>(path.size());
  if (bufferLength <= length) {
    // Too small: the size needed with the zero, and nothing of the path in the buffer.
    std::fill_n(buffer, bufferLength, L'\0');
    return length + 1;
  }
  std::copy(path.begin(), path.end(), buffer);
  std::fill(buffer + length, buffer + std::min<std::size_t>(bufferLength, kZeroedUpTo), L'\0');
  return length;
}

DWORD StandinKernel::GetEnvironmentVariableW(const std::wstring& name, std::wstring* value) {
  value->clear();
  const auto found = environment_.find(upperAscii(name));
  if (found == environment_.end()) {
    lastError_ = ERROR_ENVVAR_NOT_FOUND_;
    return 0;
  }
  *value = found->second;
  return static_cast<DWORD>(value->size());
}

void StandinKernel::setEnvironmentVariable(const std::wstring& name, const std::optional<std::wstring>& value) {
  if (value)
    environment_[upperAscii(name)] = *value;
  else
    environment_.erase(upperAscii(name));
}

void StandinKernel::setTempPath(const std::string& path) { setEnvironmentVariable(L"TMP", WideFromUtf8(path)); }

}  // namespace tv

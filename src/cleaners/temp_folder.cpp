#include "cleaners/temp_folder.h"

#include <algorithm>
#include <string>

#include "cleaners/clear_d.h"

namespace tv {
namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

bool isFullPath(std::wstring_view path) {
  if (path.size() > 3 && isDriveLetter(path[0]) && path[1] == L':' && isSeparator(path[2])) return true;
  if (path.size() < 2 || !isSeparator(path[0]) || !isSeparator(path[1])) return false;
  // A server name, one separator, and a share name.
  const std::wstring_view rest = path.substr(2);
  const auto serverEnd = static_cast<std::size_t>(std::find_if(rest.begin(), rest.end(), isSeparator) - rest.begin());
  return serverEnd > 0 && serverEnd + 1 < rest.size() && !isSeparator(rest[serverEnd + 1]);
}

void Temp(CleanerContext& context) {
  Kernel& kernel = context.platform.kernel;
  // The value GetTempPathW goes by: TMP when it is set and not empty, else TEMP.
  // (With neither, the system names the profile or the Windows folder, and
  // the folder cleaner keeps both.)
  std::wstring variable;
  if (kernel.GetEnvironmentVariableW(L"TMP", &variable) == 0) kernel.GetEnvironmentVariableW(L"TEMP", &variable);
  if (!variable.empty() && !isFullPath(variable)) return;

  constexpr DWORD kBufferLength = 255;
  std::wstring buffer(kBufferLength, L'\0');
  const DWORD count = kernel.GetTempPathW(kBufferLength, buffer.data());
  // 0 is a failure; a count of the buffer's length or more is the room the
  // path needs, not a path in the buffer.
  if (count == 0 || count >= kBufferLength) return;
  buffer.resize(count);
  ClearD(context, buffer);
}

}  // namespace tv

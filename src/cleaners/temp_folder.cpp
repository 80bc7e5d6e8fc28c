// Clear Temp: the user's temporary folder, as the system names it, emptied.
// Nothing is emptied when the system cannot say where the folder is, when its
// path does not fit the 255-character buffer it is asked into, or when the
// variable the system reads it from (TMP, else TEMP) is not a full path: the
// system reads a relative one against the current folder, which is then no
// temporary folder at all.
#include <string>

#include "cleaners/clear_d.h"
#include "cleaners/cleaners.h"
#include "cleaners/folder_safety.h"

namespace tv {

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
  clearFolder(context, buffer, SubFolders::Removed, TraceFolder::Temp);
}

}  // namespace tv

#include "cleaners/temp_folder.h"

#include <string>

#include "cleaners/clear_d.h"

namespace tv {

void Temp(CleanerContext& context) {
  constexpr DWORD kBufferLength = 255;
  std::string buffer(kBufferLength, '\0');
  const DWORD count = context.platform.kernel.GetTempPathA(kBufferLength, buffer.data());
  // 0 is a failure; a count of the buffer's length or more is the room the
  // path needs, not a path in the buffer.
  if (count == 0 || count >= kBufferLength) return;
  buffer.resize(count);
  ClearD(context, context.platform.text.FromAnsi(buffer));
}

}  // namespace tv

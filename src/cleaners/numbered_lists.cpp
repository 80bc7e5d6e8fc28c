#include "cleaners/numbered_lists.h"

#include <string>

#include "cleaners/status_list.h"

namespace tv {

void cleanNumberedList(CleanerContext& context, const NumberedList& list) {
  // Every index is tried: a gap in the numbering does not end the list.
  for (int index = list.firstIndex; index <= kLastIndex; ++index) {
    const std::wstring name = list.prefix + std::to_wstring(index);
    for (const wchar_t* key : list.keys()) {
      context.LastValue = context.registryValues.GetRegString(HKEY_CURRENT_USER_, key, name, L"");
      if (!context.LastValue.empty()) addStatusLine(context.status, L"-->" + context.LastValue);
      // Deleted whether or not it was read: a value too long to read goes too.
      context.registryValues.DeleteRegValue(HKEY_CURRENT_USER_, key, name);
    }
  }
}

}  // namespace tv

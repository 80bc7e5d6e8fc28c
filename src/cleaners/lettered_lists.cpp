/*
 * Removes a list's values letter by letter from "a", each text read into context.LastValue and
 * reported before its value goes, and the order value after them.
 */
#include "cleaners/lettered_lists.h"

#include <string>

#include "cleaners/status_list.h"

namespace tv {

void cleanLetteredList(CleanerContext& context, const LetteredList& list) {
  for (wchar_t letter = L'a'; letter <= list.lastLetter; ++letter) {
    const std::wstring name(1, letter);
    if (list.reported) {
      context.LastValue = context.registryValues.GetRegString(HKEY_CURRENT_USER_, list.key, name, L"");
      // An empty text adds no line, but its value is still deleted.
      if (!context.LastValue.empty()) addStatusLine(context.status, L"-->" + context.LastValue);
    }
    context.registryValues.DeleteRegValue(HKEY_CURRENT_USER_, list.key, name);
  }
  context.registryValues.DeleteRegValue(HKEY_CURRENT_USER_, list.key, L"MRUList");
}

}  // namespace tv

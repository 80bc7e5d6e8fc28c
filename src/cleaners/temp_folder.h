// The user's temporary folder, as the system names it, emptied.
#pragma once
#include <string_view>

#include "cleaners/cleaner_context.h"

namespace tv {

// Nothing is emptied when the system cannot say where the folder is, when its
// path does not fit the 255-character buffer it is asked into, or when the
// variable the system reads it from (TMP, else TEMP) is not a full path: the
// system reads a relative one against the current folder, which is then no
// temporary folder at all.
void Temp(CleanerContext& context);

// "X:\..." or "X:/..." with something after the separator, or
// "\\server\share..." with either slash ("\\?\..." and "\\.\..." included):
// a path the system reads without the current folder or drive.
bool isFullPath(std::wstring_view path);

}  // namespace tv

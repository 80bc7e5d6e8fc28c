// The window's folder lists read folders through the file operations: wide
// paths and names on the window's side, the ANSI code page on the system's.
#pragma once
#include "platform/files.h"
#include "platform/text.h"
#include "platform/toolkit/window.h"

namespace tv {

// Both references must outlive the window that uses the result.
tk::Window::ListFolder listFolderThrough(Files& files, Text& text);

}  // namespace tv

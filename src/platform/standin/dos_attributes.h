// Where the stand-in keeps a file's hidden and system attributes. On a POSIX
// host, as Wine keeps them: the user.DOSATTRIB extended attribute, hex text
// ("0x2" hidden, "0x4" system, "0x6" both), absent when neither is set. On a
// Windows host (the stand-in's suite also runs there, and under Wine), in the
// host's own attributes, which Wine in turn keeps in that same extended attribute.
#pragma once
#include <filesystem>

#include "platform/win_types.h"

namespace tv::dos_attributes {

// The HIDDEN and SYSTEM bits kept for the file or folder a path names (links
// followed); 0 when none are kept or the text is not "0x" and hex digits.
DWORD read(const std::filesystem::path& path);
// Keeps the HIDDEN and SYSTEM bits of `attributes`, nothing when neither is
// set. False when the host cannot keep them.
bool write(const std::filesystem::path& path, DWORD attributes);

}  // namespace tv::dos_attributes

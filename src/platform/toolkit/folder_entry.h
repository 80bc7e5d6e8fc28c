// One entry of a folder listing, as the window's folder lists receive it.
#pragma once
#include <cstdint>
#include <string>

namespace tv::tk {

struct FolderEntry {
  std::wstring name;             // no folder part
  std::uint32_t attributes = 0;  // FILE_ATTRIBUTE_* bits as Windows reports them
};

}  // namespace tv::tk

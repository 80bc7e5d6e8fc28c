/*
 * Reads and writes the hidden and system bits through the host's own attributes on Windows, or
 * through an extended attribute elsewhere. Both versions mask with kKept, so other bits are
 * neither reported nor stored.
 */
#include "platform/standin/dos_attributes.h"

#include "platform/files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#endif

namespace tv::dos_attributes {
namespace {

constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN_ | FILE_ATTRIBUTE_SYSTEM_;

}  // namespace

#ifdef _WIN32

DWORD read(const std::filesystem::path& path) {
  const ::DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ? 0 : (attributes & kKept);
}

bool write(const std::filesystem::path& path, DWORD attributes) {
  const ::DWORD now = ::GetFileAttributesW(path.c_str());
  if (now == INVALID_FILE_ATTRIBUTES) return false;
  // Everything else the host keeps (read-only...) stays as it is.
  ::DWORD wanted = (now & ~kKept & ~FILE_ATTRIBUTE_DIRECTORY) | (attributes & kKept);
  // Windows expresses "no attributes" as FILE_ATTRIBUTE_NORMAL, which is valid only alone.
  if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
  return ::SetFileAttributesW(path.c_str(), wanted) != 0;
}

#else

constexpr const char* kName = "user.DOSATTRIB";

DWORD read(const std::filesystem::path& path) {
  char text[65];
  // One byte is left for the terminator, which getxattr does not write. A value longer than the
  // room given fails with -1 and reads as 0.
  const ssize_t length = ::getxattr(path.c_str(), kName, text, sizeof text - 1);
  if (length <= 2 || text[0] != '0' || text[1] != 'x') return 0;
  text[length] = '\0';
  char* end = nullptr;
  const unsigned long value = std::strtoul(text + 2, &end, 16);
  if (end == text + 2 || *end != '\0') return 0;
  // Other bits in the stored text are dropped: "0x23" gives 0x23 & 0x6 = 0x2, hidden only.
  return static_cast<DWORD>(value) & kKept;
}

bool write(const std::filesystem::path& path, DWORD attributes) {
  attributes &= kKept;
  // ENODATA means the attribute was already absent, which is the state wanted.
  if (attributes == 0) return ::removexattr(path.c_str(), kName) == 0 || errno == ENODATA;
  char text[16];
  const int length = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(attributes));
  return ::setxattr(path.c_str(), kName, text, static_cast<std::size_t>(length), 0) == 0;
}

#endif

}  // namespace tv::dos_attributes

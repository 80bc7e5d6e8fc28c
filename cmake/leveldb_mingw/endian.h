// The byte order as glibc's <endian.h> names it, for LevelDB's POSIX port
// built with MinGW-w64 (which has no such header).
#pragma once
#define __LITTLE_ENDIAN __ORDER_LITTLE_ENDIAN__
#define __BIG_ENDIAN __ORDER_BIG_ENDIAN__
#define __BYTE_ORDER __BYTE_ORDER__

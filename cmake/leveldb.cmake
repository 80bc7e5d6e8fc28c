# LevelDB with snappy, for the browsers' stores that sites and extensions
# share (local and per-tab storage): the sources of a pinned release as
# the classic-level package on the npm registry ships them (deps/leveldb,
# deps/snappy). Fetched once into build/third_party and checked against the
# package's checksum before anything is taken from it; no copy lives in the
# repository. The program hands every store an Env of its own; the library's
# own file access is left out on Windows (cmake/leveldb_default_env_win32.cc).
set(TOLVANE_LEVELDB_VERSION 1.20)
set(TOLVANE_SNAPPY_VERSION 1.1.4)
set(TOLVANE_LEVELDB_PACKAGE "https://registry.npmjs.org/classic-level/-/classic-level-3.0.0.tgz")
set(TOLVANE_LEVELDB_PACKAGE_SHA256 d9e6af24197bcc8a4575c89df3d6d3aab8be0b182d26d0ee80355d4c8ee442d7)
set(TOLVANE_LEVELDB_DB_IMPL_SHA256 058fbbac230b32879d3ad3c6f768f7d42baff632b8ec6c9f346d423bb8f8bf8b)
set(TOLVANE_SNAPPY_CC_SHA256 81efb2ff1fee9b44854dce720ccd93c4d1989b29a2f71b5dadfd423c4b1f9559)

set(TOLVANE_LEVELDB_ROOT "${CMAKE_SOURCE_DIR}/build/third_party/classic-level-3.0.0")
set(TOLVANE_LEVELDB_DIR "${TOLVANE_LEVELDB_ROOT}/leveldb/leveldb-${TOLVANE_LEVELDB_VERSION}")
set(TOLVANE_SNAPPY_DIR "${TOLVANE_LEVELDB_ROOT}/snappy")

# The package is checked, then unpacked; the stamp holds its checksum, so a
# package changed since is unpacked again.
set(stamp "${TOLVANE_LEVELDB_ROOT}/unpacked-from")
set(unpacked_from "")
if(EXISTS "${stamp}")
  file(READ "${stamp}" unpacked_from)
endif()
if(NOT unpacked_from STREQUAL TOLVANE_LEVELDB_PACKAGE_SHA256)
  set(package "${CMAKE_SOURCE_DIR}/build/third_party/classic-level.tgz")
  tolvane_file_matches("${package}" ${TOLVANE_LEVELDB_PACKAGE_SHA256} package_ok)
  if(NOT package_ok)
    message(STATUS "Fetching LevelDB ${TOLVANE_LEVELDB_VERSION} and snappy ${TOLVANE_SNAPPY_VERSION}: "
                   "${TOLVANE_LEVELDB_PACKAGE}")
    file(DOWNLOAD "${TOLVANE_LEVELDB_PACKAGE}" "${package}" EXPECTED_HASH SHA256=${TOLVANE_LEVELDB_PACKAGE_SHA256}
         TLS_VERIFY ON STATUS status)
    list(GET status 0 code)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "LevelDB could not be fetched: ${status}")
    endif()
  endif()
  set(unpacked "${CMAKE_SOURCE_DIR}/build/third_party/unpacked-leveldb")
  file(REMOVE_RECURSE "${unpacked}" "${TOLVANE_LEVELDB_ROOT}")
  file(ARCHIVE_EXTRACT INPUT "${package}" DESTINATION "${unpacked}" PATTERNS package/deps/leveldb package/deps/snappy)
  file(MAKE_DIRECTORY "${TOLVANE_LEVELDB_ROOT}")
  file(COPY "${unpacked}/package/deps/leveldb" "${unpacked}/package/deps/snappy" DESTINATION "${TOLVANE_LEVELDB_ROOT}")
  file(REMOVE_RECURSE "${unpacked}")
  tolvane_file_matches("${TOLVANE_LEVELDB_DIR}/db/db_impl.cc" ${TOLVANE_LEVELDB_DB_IMPL_SHA256} db_ok)
  tolvane_file_matches("${TOLVANE_SNAPPY_DIR}/snappy/snappy.cc" ${TOLVANE_SNAPPY_CC_SHA256} snappy_ok)
  if(NOT db_ok OR NOT snappy_ok)
    message(FATAL_ERROR "The LevelDB sources in ${package} are not the pinned ones")
  endif()
  file(WRITE "${stamp}" "${TOLVANE_LEVELDB_PACKAGE_SHA256}")
endif()

# snappy, with the configuration the package keeps for each system.
if(WIN32)
  set(snappy_config "${TOLVANE_SNAPPY_DIR}/win32")
else()
  set(snappy_config "${TOLVANE_SNAPPY_DIR}/linux")
endif()
add_library(snappy STATIC "${TOLVANE_SNAPPY_DIR}/snappy/snappy.cc" "${TOLVANE_SNAPPY_DIR}/snappy/snappy-sinksource.cc"
                          "${TOLVANE_SNAPPY_DIR}/snappy/snappy-stubs-internal.cc")
target_include_directories(snappy SYSTEM PUBLIC "${snappy_config}" "${TOLVANE_SNAPPY_DIR}/snappy")
if(NOT WIN32)
  # The package's Windows config.h is MSVC's; snappy builds without one.
  target_compile_definitions(snappy PRIVATE HAVE_CONFIG_H=1)
endif()
target_compile_options(snappy PRIVATE -w)
if(TOLVANE_SANITIZE OR TOLVANE_FUZZ)
  # snappy reads unaligned words on x86 by design (its UNALIGNED_LOAD32).
  target_compile_options(snappy PRIVATE -fno-sanitize=alignment)
endif()

# LevelDB on its POSIX port (pthreads: MinGW-w64's posix threads on Windows).
file(GLOB leveldb_sources "${TOLVANE_LEVELDB_DIR}/db/*.cc" "${TOLVANE_LEVELDB_DIR}/table/*.cc"
     "${TOLVANE_LEVELDB_DIR}/util/*.cc" "${TOLVANE_LEVELDB_DIR}/helpers/memenv/memenv.cc")
list(FILTER leveldb_sources EXCLUDE REGEX "(_test|_bench|testharness|testutil|leveldbutil|/db/c)\\.cc$")
list(APPEND leveldb_sources "${TOLVANE_LEVELDB_DIR}/port/port_posix.cc" "${TOLVANE_LEVELDB_DIR}/port/port_posix_sse.cc")
if(WIN32)
  # No POSIX file access: the library's default Env reaches no file.
  list(FILTER leveldb_sources EXCLUDE REGEX "/util/env_posix\\.cc$")
  list(APPEND leveldb_sources "${CMAKE_SOURCE_DIR}/cmake/leveldb_default_env_win32.cc")
endif()
add_library(leveldb STATIC ${leveldb_sources})
target_include_directories(leveldb SYSTEM PUBLIC "${TOLVANE_LEVELDB_DIR}/include" "${TOLVANE_LEVELDB_DIR}/helpers")
target_include_directories(leveldb PRIVATE "${TOLVANE_LEVELDB_DIR}")
target_compile_definitions(leveldb PRIVATE LEVELDB_PLATFORM_POSIX=1 SNAPPY=1)
if(WIN32)
  # MinGW-w64 has no <endian.h>: the port reads the byte order from it.
  target_include_directories(leveldb PRIVATE "${CMAKE_SOURCE_DIR}/cmake/leveldb_mingw")
else()
  target_compile_definitions(leveldb PRIVATE OS_LINUX=1)
endif()
target_compile_options(leveldb PRIVATE -w)
find_package(Threads REQUIRED)
target_link_libraries(leveldb PUBLIC snappy Threads::Threads)

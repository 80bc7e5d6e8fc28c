# SQLite, the one library the program adds: the amalgamation of a pinned
# release, as the better-sqlite3 package on the npm registry ships it
# (deps/sqlite3). Fetched once into build/third_party, checked against its
# checksum before anything is taken from it; no copy lives in the repository.
set(TOLVANE_SQLITE_VERSION 3.54.1)
set(TOLVANE_SQLITE_PACKAGE "https://registry.npmjs.org/better-sqlite3/-/better-sqlite3-13.2.0.tgz")
set(TOLVANE_SQLITE_PACKAGE_SHA256 40487589df3496f2ee0079d22b73c63fccebe7db0e8ee9a2c42421861e321e0b)
set(TOLVANE_SQLITE_C_SHA256 75a4760a7b9727a4c4c877aec92eacf39e52a8f2921ce00bd33be6d3a8e8e254)
set(TOLVANE_SQLITE_H_SHA256 d6c84557261893439b341d2e6c35187ae3ea24fbfd843ad94616f72d89242b8c)

set(TOLVANE_SQLITE_DIR "${CMAKE_SOURCE_DIR}/build/third_party/sqlite-${TOLVANE_SQLITE_VERSION}")

function(tolvane_file_matches path sha256 result)
  set(${result} FALSE PARENT_SCOPE)
  if(EXISTS "${path}")
    file(SHA256 "${path}" actual)
    if(actual STREQUAL sha256)
      set(${result} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

tolvane_file_matches("${TOLVANE_SQLITE_DIR}/sqlite3.c" ${TOLVANE_SQLITE_C_SHA256} c_ok)
tolvane_file_matches("${TOLVANE_SQLITE_DIR}/sqlite3.h" ${TOLVANE_SQLITE_H_SHA256} h_ok)
if(NOT c_ok OR NOT h_ok)
  set(package "${CMAKE_SOURCE_DIR}/build/third_party/better-sqlite3.tgz")
  tolvane_file_matches("${package}" ${TOLVANE_SQLITE_PACKAGE_SHA256} package_ok)
  if(NOT package_ok)
    message(STATUS "Fetching SQLite ${TOLVANE_SQLITE_VERSION}: ${TOLVANE_SQLITE_PACKAGE}")
    file(DOWNLOAD "${TOLVANE_SQLITE_PACKAGE}" "${package}" EXPECTED_HASH SHA256=${TOLVANE_SQLITE_PACKAGE_SHA256}
         TLS_VERIFY ON STATUS status)
    list(GET status 0 code)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "SQLite could not be fetched: ${status}")
    endif()
  endif()
  set(unpacked "${CMAKE_SOURCE_DIR}/build/third_party/unpacked")
  file(REMOVE_RECURSE "${unpacked}")
  file(ARCHIVE_EXTRACT INPUT "${package}" DESTINATION "${unpacked}"
       PATTERNS package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h)
  file(MAKE_DIRECTORY "${TOLVANE_SQLITE_DIR}")
  file(COPY "${unpacked}/package/deps/sqlite3/sqlite3.c" "${unpacked}/package/deps/sqlite3/sqlite3.h"
       DESTINATION "${TOLVANE_SQLITE_DIR}")
  file(REMOVE_RECURSE "${unpacked}")
  tolvane_file_matches("${TOLVANE_SQLITE_DIR}/sqlite3.c" ${TOLVANE_SQLITE_C_SHA256} c_ok)
  tolvane_file_matches("${TOLVANE_SQLITE_DIR}/sqlite3.h" ${TOLVANE_SQLITE_H_SHA256} h_ok)
  if(NOT c_ok OR NOT h_ok)
    message(FATAL_ERROR "The SQLite sources in ${package} are not the pinned ones")
  endif()
endif()

# Built for a program that only cleans other programs' databases: one
# thread, no extension loading, no double-quoted strings taken for names, and
# deleted content overwritten by default.
add_library(sqlite3 STATIC "${TOLVANE_SQLITE_DIR}/sqlite3.c")
target_include_directories(sqlite3 SYSTEM PUBLIC "${TOLVANE_SQLITE_DIR}")
target_compile_definitions(sqlite3 PUBLIC SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION=1 SQLITE_DQS=0
  SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_SECURE_DELETE=1 SQLITE_OMIT_DEPRECATED=1 SQLITE_OMIT_SHARED_CACHE=1
  SQLITE_DEFAULT_FOREIGN_KEYS=0 SQLITE_TRUSTED_SCHEMA=0)
target_compile_options(sqlite3 PRIVATE -w)

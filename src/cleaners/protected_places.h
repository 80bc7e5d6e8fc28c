// Where each folder the system names for the user or the machine lies when
// nobody moved it, and where the trace folders lie. The folder cleaner keeps
// a protected folder both where the shell names it and at this default
// place, so that an empty, relative or unexpandable setting (the shell then
// names it nowhere, or somewhere else) does not strip its protection.
#pragma once
#include <span>

#include "platform/files.h"

namespace tv {

// What a default place is below.
enum class Below {
  Profile,      // the user's profile folder
  Windows,      // the Windows folder
  SystemDrive,  // the root of the drive that holds the Windows folder
};

struct ProtectedPlace {
  KnownFolder folder;
  Below below;
  const wchar_t* path;  // below that; "" for that folder itself, ".." for the one that holds it
  bool contentsKept;    // the user's or the machine's own files: nothing inside is emptied either
};

// Every folder the system names for the user or the machine, the trace
// folders excepted.
std::span<const ProtectedPlace> protectedPlaces();

// The folders the cleaners are there to empty. The last three are the
// Internet cache's, whose sub-folders are its containers.
enum class TraceFolder { None, Temp, Recent, History, InternetCache, Cookies };

struct TracePlace {
  TraceFolder trace;
  KnownFolder folder;   // as the shell names it (Temp: none, the system's temporary path is asked)
  const wchar_t* path;  // its default place below the profile
};

std::span<const TracePlace> tracePlaces();

}  // namespace tv

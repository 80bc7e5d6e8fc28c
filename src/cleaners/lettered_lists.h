// The system's most-recently-used lists: values named "a", "b", ... under one
// key, with "MRUList" recording their order.
#pragma once
#include "cleaners/cleaner_context.h"

namespace tv {

struct LetteredList {
  const wchar_t* key;
  wchar_t lastLetter;  // from "a" up to this letter
  bool reported;       // each text read is written to the status list; otherwise nothing is read
};

void cleanLetteredList(CleanerContext& context, const LetteredList& list);

}  // namespace tv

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

namespace lettered_lists {
// The recent documents: deleted without reading. Its Recent folder is emptied apart.
inline constexpr LetteredList Recent{L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs\\", L'z',
                                     false};
inline constexpr LetteredList Run{L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU", L'j', true};
inline constexpr LetteredList Searched{
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU\\", L'j', true};
}  // namespace lettered_lists

void cleanLetteredList(CleanerContext& context, const LetteredList& list);

}  // namespace tv

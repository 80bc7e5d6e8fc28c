// Clear Searched Files: what was typed into the file search.
#include "cleaners/cleaners.h"
#include "cleaners/lettered_lists.h"

namespace tv {
namespace {

constexpr LetteredList kDocFindSpec{L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU\\",
                                    L'j', true};

}  // namespace

void Searched(CleanerContext& context) { cleanLetteredList(context, kDocFindSpec); }

}  // namespace tv

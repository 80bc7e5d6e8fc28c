// Clear Searched Files: what was typed into the file search.
#include "cleaners/cleaners.h"
#include "cleaners/enumerated_lists.h"
#include "cleaners/lettered_lists.h"

namespace tv {
namespace {

constexpr LetteredList kDocFindSpec{L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU\\",
                                    L'j', true};

}  // namespace

void Searched(CleanerContext& context) {
  cleanLetteredList(context, kDocFindSpec);
  // Where later systems keep the searches: the search box, the search assistant.
  cleanEnumeratedList(context, enumerated_lists::WordWheelQuery);
  cleanEnumeratedList(context, enumerated_lists::SearchAssistant);
}

}  // namespace tv

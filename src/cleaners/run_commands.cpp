// Clear Typed Commands In Run: the commands typed into the Run box.
#include "cleaners/cleaners.h"
#include "cleaners/enumerated_lists.h"
#include "cleaners/lettered_lists.h"

namespace tv {
namespace {

constexpr LetteredList kRunMru{L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU", L'j', true};

}  // namespace

void Run(CleanerContext& context) {
  cleanLetteredList(context, kRunMru);
  // What was typed into Explorer's address bar, which runs commands too.
  cleanEnumeratedList(context, enumerated_lists::TypedPaths);
}

}  // namespace tv

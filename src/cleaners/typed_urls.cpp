#include "cleaners/typed_urls.h"

#include "cleaners/cleaners.h"
#include "cleaners/enumerated_lists.h"

namespace tv {

void Typed(CleanerContext& context) {
  cleanNumberedList(context, kTypedUrls);
  // Where later browsers also keep when each address was typed.
  cleanEnumeratedList(context, enumerated_lists::TypedUrlTimes);
}

}  // namespace tv

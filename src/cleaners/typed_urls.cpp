#include "cleaners/typed_urls.h"

#include "cleaners/cleaners.h"

namespace tv {

void Typed(CleanerContext& context) { cleanNumberedList(context, kTypedUrls); }

}  // namespace tv

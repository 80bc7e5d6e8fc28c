/*
 * Gives five web cleaners empty bodies: calling one here changes nothing.
 */
#include "cleaners/cleaners.h"

namespace tv {

void WebHistory(CleanerContext&) {}
void WebCache(CleanerContext&) {}
void WebCookies(CleanerContext&) {}
void WebForms(CleanerContext&) {}
void WebSessions(CleanerContext&) {}

}  // namespace tv

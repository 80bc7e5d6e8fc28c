// Clear Typed Urls In IE: the addresses typed in the browser's address bar,
// erased by Typed (typed_urls.cpp).
#pragma once
#include "cleaners/numbered_lists.h"

namespace tv {

// The trailing backslash is part of the key path handed to the registry.
inline constexpr NumberedList kTypedUrls{{L"Software\\Microsoft\\Internet Explorer\\TypedURLs\\"}, 1, L"url", 1};

}  // namespace tv

// What the program reads of the browsers' own JSON files (Local State,
// Bookmarks): which profiles there are and which addresses are bookmarked.
// Read by SQLite's JSON functions in a private in-memory database. The files
// are another program's, so any input gives an answer or nothing: text that
// is not JSON as RFC 8259 writes it (UTF-8 throughout), or that nests deeper
// than SQLite's JSON reader goes (1,000 levels), gives nothing.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// The names of the members of the object at `path` ("$.profile.info_cache"),
// as UTF-8, in file order and as often as written; none when no object is there.
std::optional<std::vector<std::string>> jsonMemberNames(std::string_view json, const std::string& path);

// Every string a member "url" holds in an object whose member "type" is
// "url", at any depth (a Bookmarks file's addresses), as UTF-8.
std::optional<std::vector<std::string>> jsonUrlNodes(std::string_view json);

}  // namespace tv

// A small JSON reader for the browsers' own files (Local State, Bookmarks):
// what the program needs to know of them is which profiles there are and
// which addresses are bookmarked. The files are another program's, so any
// input gives a result or nothing, never a crash: nesting is bounded.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tv {

struct JsonMember;

struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  std::wstring text;                // a string's characters; a number as written
  std::vector<JsonValue> items;     // an array's
  std::vector<JsonMember> members;  // an object's, in file order

  // The first member of an object with this name.
  const JsonValue* member(std::wstring_view name) const;
};

// An object's member: its name and value (a pair of its own, since a
// std::pair of a type still being defined is not portable).
struct JsonMember {
  JsonMember(std::wstring name, JsonValue value) : first(std::move(name)), second(std::move(value)) {}
  std::wstring first;
  JsonValue second;
};

// The value the UTF-8 text holds, or nothing when it is not JSON.
std::optional<JsonValue> parseJson(std::string_view utf8);

}  // namespace tv

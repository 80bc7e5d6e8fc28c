// The browsers' JSON files read through SQLite's JSON functions: what a Local
// State's profile list and a Bookmarks file's addresses give, and that
// hostile text gives an answer or nothing, never a crash or a guess.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cleaners/web_json.h"

namespace tv {
namespace {

using Texts = std::optional<std::vector<std::string>>;
// No value means the text could not be read as JSON. Text that was read but holds nothing of the
// kind sought gives an empty vector instead, and the cases below keep the two apart.
const Texts kNotJson = std::nullopt;

// Wraps `inner` in `depth` arrays: `nested(2, "1")` gives [[1]].
std::string nested(int depth, const std::string& inner) {
  return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

TEST(WebJson, ProfileNamesAreTheMembersOfTheInfoCacheAsWritten) {
  struct Case {
    const char* what;
    std::string json;
    Texts names;
  };
  // The malformed names are refused for different reasons: C0 AF is an overlong form of "/", ED A0
  // 80 is the surrogate D800 written as UTF-8, and the NUL is added as a single char because a
  // plain literal would end there. Nesting of 500 levels beside the list is read, and 5000 levels
  // make the whole text unreadable, even though the list itself is shallow.
  const Case cases[] = {
      {"two profiles, in file order", R"({"profile":{"info_cache":{"Profile 1":{},"Default":{"name":"x"}}}})",
       Texts{{"Profile 1", "Default"}}},
      {"escapes decoded, a byte-order mark before",
       "\xEF\xBB\xBF{\"profile\":{\"info_cache\":{\"Profil\\u00e9 \\\"2\\\"\":1}}}",
       Texts{{
           "Profil\xC3\xA9 \"2\"",
       }}},
      {"a character beyond the BMP by its surrogates", R"({"profile":{"info_cache":{"P\ud83d\ude00":1}}})",
       Texts{{"P\xF0\x9F\x98\x80"}}},
      {"a duplicate key, both kept", R"({"profile":{"info_cache":{"Default":1,"Default":2}}})",
       Texts{{"Default", "Default"}}},
      {"huge numbers beside", R"({"n":1e999999,"profile":{"info_cache":{"A":123456789012345678901234567890}}})",
       Texts{{"A"}}},
      {"no info_cache", R"({"profile":{}})", Texts{std::vector<std::string>{}}},
      {"an info_cache that is an array", R"({"profile":{"info_cache":["Default"]}})",
       Texts{std::vector<std::string>{}}},
      {"the profile list deep inside", R"({"a":)" + nested(500, "1") + R"(,"profile":{"info_cache":{"Deep":1}}})",
       Texts{{"Deep"}}},
      {"nesting deeper than the reader goes", R"({"a":)" + nested(5000, "1") + R"(,"profile":{"info_cache":{"X":1}}})",
       kNotJson},
      {"not JSON", "profile = Default", kNotJson},
      {"cut short", R"({"profile":{"info_cache":{"Default":{})", kNotJson},
      {"JSON5, which browsers do not write", R"({profile:{info_cache:{'Default':1,},},})", kNotJson},
      {"bytes that are not UTF-8", "{\"profile\":{\"info_cache\":{\"Prof\xC0\xAFile\":1}}}", kNotJson},
      {"an encoded surrogate", "{\"profile\":{\"info_cache\":{\"P\xED\xA0\x80\":1}}}", kNotJson},
      {"a NUL byte in a name", std::string("{\"profile\":{\"info_cache\":{\"A") + '\0' + "B\":1}}}", kNotJson},
      {"empty", "", kNotJson},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    EXPECT_EQ(jsonMemberNames(each.json, "$.profile.info_cache"), each.names);
  }
}

// A lone surrogate in an escape is no character: whatever SQLite makes of
// it, the name read is not the one beside it, and the other names stay.
TEST(WebJson, ALoneSurrogateEscapeSpellsNoOtherName) {
  const Texts names =
      jsonMemberNames(R"({"profile":{"info_cache":{"Default\ud800":1,"Profile 1":1}}})", "$.profile.info_cache");
  // These two checks stop the test early, since the lines after them look into the optional and
  // index both names.
  ASSERT_TRUE(names);
  ASSERT_EQ(names->size(), 2u);
  // Were the escape simply dropped, this entry would pass for a profile named "Default". Only the
  // beginning is pinned next, so whatever stands in for the surrogate may differ.
  EXPECT_NE((*names)[0], "Default");
  EXPECT_TRUE((*names)[0].starts_with("Default"));
  EXPECT_EQ((*names)[1], "Profile 1");
}

// A node counts when its type is "url" and its url is text, whichever of the two members comes
// first. A folder's url and the number 7 fail one condition each.
TEST(WebJson, BookmarkedAddressesAreTheUrlNodesAtAnyDepth) {
  struct Case {
    const char* what;
    std::string json;
    Texts urls;
  };
  // The innermost node for the depth cases: at 900 levels it is found, and at 1100 the whole text
  // counts as unreadable rather than as holding no bookmarks.
  const std::string url = R"({"type":"url","url":"https://a.example/"})";
  const Case cases[] = {
      {"a bar and a folder in it",
       R"({"roots":{"bookmark_bar":{"type":"folder","children":[{"type":"url","name":"A","url":"https://a.example/"},)"
       R"({"type":"folder","children":[{"url":"https://b.example/x?y=\"1\"","type":"url"}]}]}},"version":1})",
       Texts{{"https://a.example/", "https://b.example/x?y=\"1\""}}},
      {"a folder's url and a url that is no text are not bookmarks",
       R"({"roots":{"other":{"type":"folder","url":"https://folder.example/","children":[{"type":"url","url":7}]}}})",
       Texts{std::vector<std::string>{}}},
      {"a url member that repeats: both kept",
       R"([{"type":"url","url":"https://a.example/","url":"https://b.example/"}])",
       Texts{{"https://a.example/", "https://b.example/"}}},
      {"a bookmark 900 levels down", nested(900, url), Texts{{"https://a.example/"}}},
      {"a bookmark past the deepest level", nested(1100, url), kNotJson},
      {"not JSON", "<html>", kNotJson},
      {"bytes that are not UTF-8", "[{\"type\":\"url\",\"url\":\"https://a.example/\xFF\"}]", kNotJson},
      {"a large number of bookmarks",
       [] {
         // The raw string stops inside the address, so the number and then the closing quote and
         // brace complete each node. A comma goes before every node but the first.
         std::string many = "[";
         for (int i = 0; i < 20000; ++i)
           many +=
               (i ? "," : "") + std::string(R"({"type":"url","url":"https://a.example/)") + std::to_string(i) + "\"}";
         return many + "]";
       }(),
       [] {
         // Built in the same order as the nodes, so the comparison checks the sequence of all
         // 20000 addresses as well as their number.
         std::vector<std::string> urls;
         for (int i = 0; i < 20000; ++i) urls.push_back("https://a.example/" + std::to_string(i));
         return Texts{urls};
       }()},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    EXPECT_EQ(jsonUrlNodes(each.json), each.urls);
  }
}

}  // namespace
}  // namespace tv
